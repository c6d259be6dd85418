#include "clipboardtext.h"
#include "qtext.h"

#include <platform/clipboard.h>
#include <window/texts.h>

#include <QGuiApplication>

#include <chrono>

namespace clipboardtext {

Paste read(QClipboard::Mode mode, std::size_t limit, bool firstLine)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    const bool primary = mode == QClipboard::Selection;
    // Nobody else would answer a request for what the program owns itself.
    if (!(primary ? clipboard->ownsSelection() : clipboard->ownsClipboard())) {
        platform::clipboard::Request request;
        request.source = primary ? platform::clipboard::Source::Primary : platform::clipboard::Source::Clipboard;
        request.limit = limit;
        request.firstLine = firstLine;
        const platform::clipboard::Read read = platform::clipboard::readText(request);
        switch (read.outcome) {
        case platform::clipboard::Outcome::Text:
            return {qtext(read.text), false, {}};
        case platform::clipboard::Outcome::Cut:
            return {qtext(read.text), true, {}};
        case platform::clipboard::Outcome::NoText:
            return {};
        case platform::clipboard::Outcome::TimedOut: {
            const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(request.wait).count();
            return {{}, false, qtext(form::pasteTimedOut(unsigned(seconds)))};
        }
        case platform::clipboard::Outcome::NotHere:
            break; // not on X11: Qt's own read
        }
    }
    // The rule that follows cuts it as the bounded read would have.
    return {clipboard->text(mode), false, {}};
}

} // namespace clipboardtext
