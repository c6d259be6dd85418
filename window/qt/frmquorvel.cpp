#include "frmquorvel.h"
#include "commandbutton.h"
#include "findedit.h"
#include "namelistmodel.h"
#include "padedit.h"
#include "warningtip.h"

#include <window/form.h>
#include <window/texts.h>

#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QWindow>

#include <algorithm>
#include <map>

#include "../icons/quorvel-16.xpm"
#include "../icons/quorvel-32.xpm"

namespace {

// Qt gives a top-level QWidget the role of a client area, which a screen reader takes
// for a filler inside some other window: the program's window says it is a window. Its
// tip says it is a tooltip, as Qt's own tip does, rather than a label of no window.
QAccessibleInterface *windowAccessible(const QString &className, QObject *object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    if (className == QLatin1String("frmQuorvel"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::Window);
    if (className == QLatin1String("WarningTip"))
        return new QAccessibleWidget(static_cast<QWidget *>(object), QAccessible::ToolTip);
    return nullptr;
}

QString qstring(std::u16string_view text)
{
    return QStringView(text.data(), qsizetype(text.size())).toString();
}

std::u16string_view view(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), std::size_t(text.size())};
}

// Qt's logical pixels are 96 to the inch whatever the screen, so the twips convert at 96.
QRect place(const form::Control &c)
{
    const form::PixelRect p = form::pixelPlace(c);
    return QRect(p.left, p.top, p.width, p.height);
}

} // namespace

frmQuorvel::frmQuorvel(QWidget *parent)
    : frmQuorvel(catalogueFile(), parent)
{
}

frmQuorvel::frmQuorvel(const QString &filename, QWidget *parent)
    : frmQuorvel(platform::NativePath(QFile::encodeName(filename).toStdString()), parent)
{
}

frmQuorvel::frmQuorvel(const platform::NativePath &filename, QWidget *parent)
    : QWidget(parent)
{
    static const bool accessibleWindow = (QAccessible::installFactory(windowAccessible), true);
    (void)accessibleWindow;
    setObjectName(QStringLiteral("frmQuorvel"));
    setWindowTitle(qstring(form::Caption));
    QIcon icon;
    icon.addPixmap(QPixmap(quorvel_16_xpm));
    icon.addPixmap(QPixmap(quorvel_32_xpm));
    setWindowIcon(icon);

    createControls();
    boundToScreens();
    // Any screen added later, or one whose desktop grows or shrinks, moves the bound.
    const auto watch = [this](QScreen *screen) {
        connect(screen, &QScreen::virtualGeometryChanged, this, &frmQuorvel::boundToScreens);
    };
    for (QScreen *screen : QGuiApplication::screens())
        watch(screen);
    connect(qApp, &QGuiApplication::screenAdded, this, [this, watch](QScreen *screen) {
        watch(screen);
        boundToScreens();
    });
    connect(qApp, &QGuiApplication::screenRemoved, this, &frmQuorvel::boundToScreens);
    resize(form::pixels(form::ClientWidth), form::pixels(form::ClientHeight));
    Form_Load(filename);

    // The frame comes from the window manager and is not known before the first show, so
    // it is the client area that is centred; a window larger than the work area puts its
    // frame at the area's corner, and the first show checks the frame it got.
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        if (area.width() >= width() && area.height() >= height()) {
            setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), area));
        } else {
            const auto [left, top] = form::frameOrigin({area.x(), area.y(), area.width(), area.height()}, width(), height());
            move(left, top);
        }
    }
}

void frmQuorvel::keepTitleBarInReach()
{
    const QScreen *screen = this->screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QRect frame = frameGeometry();
    const auto [left, top] = form::frameOrigin({area.x(), area.y(), area.width(), area.height()}, frame.width(), frame.height());
    // Only a frame that stands out of reach moves: a window the user or the window manager
    // placed elsewhere inside the area stays.
    if (frame.left() < area.left() || frame.top() < area.top() || frame.left() > area.right() || frame.top() > area.bottom())
        move(left, top);
}

platform::NativePath frmQuorvel::catalogueFile()
{
    return form::Behaviour::catalogueFile();
}

void frmQuorvel::createControls()
{
    std::map<std::string_view, QWidget *> created;
    // Labels first: the list box is drawn over the lower edge of the label above it.
    std::array<const form::Control *, form::Controls.size()> order{};
    std::transform(form::Controls.begin(), form::Controls.end(), order.begin(), [](const auto &c) { return &c; });
    std::stable_partition(order.begin(), order.end(), [](const form::Control *c) { return c->kind == form::Kind::Label; });

    for (const form::Control *c : order) {
        QWidget *widget = nullptr;
        switch (c->kind) {
        case form::Kind::Label: {
            auto *label = new QLabel(qstring(c->caption), this);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            widget = label;
            break;
        }
        case form::Kind::SingleLineText: {
            auto *find = new FindEdit(this); // its length is the behaviour's, set at load
            connect(find, &FindEdit::warned, this, [this, find](const QString &warning) { showTip(find, warning); });
            widget = txtFind = find;
            break;
        }
        case form::Kind::ListBox: {
            LstNameEntries = new NameListModel(this);
            auto *list = new QListView(this);
            list->setModel(LstNameEntries);
            list->setSelectionMode(QAbstractItemView::SingleSelection);
            list->setEditTriggers(QAbstractItemView::NoEditTriggers); // a click only selects
            list->setUniformItemSizes(true);
            list->setTextElideMode(Qt::ElideRight);
            widget = LstName = list;
            break;
        }
        case form::Kind::MultiLineText: {
            auto *pad = new PadEdit(this);
            pad->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            pad->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            pad->setLineWrapMode(QPlainTextEdit::WidgetWidth);
            // Wrapping at word boundaries only: breaking an overlong word as well makes Qt's
            // layout quadratic in the word's length, and a declaration has no such words.
            pad->setWordWrapMode(QTextOption::WordWrap);
            pad->setTabChangesFocus(true);
            connect(pad, &PadEdit::warned, this, [this, pad](const QString &warning) { showTip(pad, warning); });
            widget = TxtFunction = pad;
            break;
        }
        case form::Kind::PushButton: {
            auto *button = new CommandButton(qstring(c->caption), this);
            // Enter and Esc are the text boxes' own keys, never a button's.
            button->setAutoDefault(false);
            button->setDefault(false);
            switch (c->command) {
            case form::Command::Add:
                CmdAppend = button;
                connect(button, &QPushButton::clicked, this, &frmQuorvel::CmdAppend_Click);
                break;
            case form::Command::Clear:
                cmdClear = button;
                connect(button, &QPushButton::clicked, this, &frmQuorvel::cmdClear_Click);
                break;
            case form::Command::Copy:
                cmdCopy = button;
                connect(button, &QPushButton::clicked, this, &frmQuorvel::cmdCopy_Click);
                break;
            case form::Command::None:
                break;
            }
            widget = button;
            break;
        }
        }
        widget->setObjectName(QLatin1String(c->name));
        widget->setGeometry(place(*c));
        created[c->name] = widget;
    }
    // A screen reader says each text box and the list by the label over it; the buttons
    // by their captions, which Qt says without the "&".
    for (const form::Labelled &l : form::LabelledControls) {
        static_cast<QLabel *>(created[l.label])->setBuddy(created[l.control]);
        created[l.control]->setAccessibleName(qstring(form::spokenName(form::control(l.label).caption)));
    }
    Label1 = static_cast<QLabel *>(created["Label1"]);
    Label2 = static_cast<QLabel *>(created["Label2"]);
    Label3 = static_cast<QLabel *>(created["Label3"]);

    // The table is in tab order; labels take no focus, so they drop out of the chain.
    QWidget *previous = nullptr;
    for (const form::Control &c : form::Controls) {
        if (c.kind == form::Kind::Label)
            continue;
        if (previous)
            setTabOrder(previous, created[c.name]);
        previous = created[c.name];
    }
    txtFind->setFocus();

    connect(txtFind, &QLineEdit::textChanged, this, &frmQuorvel::txtFind_Change);
}

void frmQuorvel::Form_Load(const platform::NativePath &filename)
{
    apiLoad(filename);
}

void frmQuorvel::apiLoad(const platform::NativePath &filename)
{
    m_behaviour.apiLoad(filename);
    LstNameEntries->setEntries(m_behaviour.names());
    txtFind->setMaxLength(m_behaviour.findLimit());
    if (!m_behaviour.loadProblems().empty())
        qWarning().noquote() << qstring(m_behaviour.loadProblems());
}

void frmQuorvel::boundToScreens()
{
    // Windows keeps a window within the virtual screen; Qt would make a backing store of
    // any size asked for, gigabytes at 32767 pixels square, and freeze for seconds.
    if (const QScreen *screen = this->screen())
        setMaximumSize(screen->virtualSize());
}

void frmQuorvel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Without a window manager nothing holds the window to its maximum: an X client may
    // configure it to any size. It goes back within the bound before it is painted.
    const QSize bounded = event->size().boundedTo(maximumSize());
    if (bounded != event->size())
        resize(bounded);
}

void frmQuorvel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The bound moves with the window's screen; connected once, however often it shows.
    if (QWindow *window = windowHandle())
        connect(window, &QWindow::screenChanged, this, &frmQuorvel::boundToScreens, Qt::UniqueConnection);
    if (!m_placed) {
        m_placed = true;
        QMetaObject::invokeMethod(this, &frmQuorvel::keepTitleBarInReach, Qt::QueuedConnection);
    }
    // The message stands in front of the window it concerns, so it waits for the window.
    if (m_behaviour.windowShown())
        QMetaObject::invokeMethod(this, &frmQuorvel::showLoadProblems, Qt::QueuedConnection);
}

void frmQuorvel::showLoadProblems()
{
    // Window-modal and not blocking: the window stays usable behind the message. Only
    // start-up says something this way, before any key can come; the rest is said in tips.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), qstring(m_behaviour.loadProblems()),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("loadProblem"));
    // The window's language, not the system's: Qt would caption the button in English.
    box->button(QMessageBox::Ok)->setText(qstring(form::WarningButton));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void frmQuorvel::showTip(QWidget *box, const QString &warning)
{
    // A tip, which takes no key: the user may be typing or pasting on, and a message box
    // would take the keys that come behind the text it is about. It stands under the pad's
    // caret, or under the find box.
    if (!m_tip)
        m_tip = new WarningTip(this);
    QPoint at = box->mapToGlobal(QPoint(0, box->height()));
    if (box == TxtFunction) {
        const QRect caret = TxtFunction->cursorRect();
        at = TxtFunction->viewport()->mapToGlobal(QPoint(0, caret.bottom() + 1));
    }
    m_tip->showAt(at, box->width(), warning);
}

void frmQuorvel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (m_tip)
        m_tip->hide(); // a window of its own, which the window's hiding leaves shown
}

void frmQuorvel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_tip)
        m_tip->hide(); // it would stand where the box no longer is
}

void frmQuorvel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !m_tip || isActiveWindow())
        return;
    // Left for another program's window, not for one of the window's own, such as a
    // context menu, which some platforms make the active window while it closes.
    for (const QWidget *active = QApplication::activeWindow(); active; active = active->parentWidget()) {
        if (active == this)
            return;
    }
    m_tip->hide();
}

void frmQuorvel::txtFind_Change()
{
    const int row = m_behaviour.find(view(txtFind->text()));
    if (row < 0)
        return;
    const QModelIndex entry = LstNameEntries->index(row);
    // The match becomes the top row, so that the names after it, most often the variants the
    // user chooses between, are in view too; near the end the list goes as far as it can.
    LstName->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    LstName->scrollTo(entry, QAbstractItemView::PositionAtTop);
}

int frmQuorvel::selectedPosition() const
{
    const QModelIndexList selected = LstName->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QString frmQuorvel::padText() const
{
    // The editor keeps paragraphs, not line breaks; the PowerBuilder editor wants CR LF.
    // Written in one pass into a text of the final size: a pad of 50 MB holds half a
    // million breaks, and replacing them one kind after the other copies it each time.
    const QString raw = TxtFunction->document()->toRawText();
    const auto isBreak = [](QChar c) { return c == form::ParagraphSeparator || c == form::LineSeparator; };
    const qsizetype breaks = std::count_if(raw.cbegin(), raw.cend(), isBreak);
    if (breaks == 0)
        return raw;
    const std::u16string_view lineBreak = form::PadLineBreak;
    QString text(raw.size() + breaks * qsizetype(lineBreak.size() - 1), Qt::Uninitialized);
    QChar *out = text.data();
    for (const QChar c : raw) {
        if (isBreak(c)) {
            for (const char16_t b : lineBreak)
                *out++ = QChar(b);
        } else {
            *out++ = c;
        }
    }
    return text;
}

void frmQuorvel::CmdAppend_Click()
{
    TxtFunction->endTypedRun(); // the keys typed before the click come first
    QTextDocument *document = TxtFunction->document();
    const std::optional<std::u16string> added = m_behaviour.add(selectedPosition(), document->characterCount() <= 1);
    if (!added)
        return;
    // Appended at the end rather than the whole pad set anew: the text comes out the
    // same, and an Add costs what it adds, not what the pad already holds.
    // One step of the document's undo stack of its own, apart from what was typed before.
    QTextCursor end(document);
    end.movePosition(QTextCursor::End);
    end.beginEditBlock();
    end.insertText(qstring(*added));
    end.endEditBlock();
    // Leave the caret after the declaration just added, and that declaration in view.
    TxtFunction->setTextCursor(end);
    TxtFunction->ensureCursorVisible();
}

void frmQuorvel::cmdClear_Click()
{
    TxtFunction->endTypedRun(); // so that Ctrl+Z brings back every key typed before
    // An edit through a cursor rather than setPlainText, which would empty the undo
    // stack: Ctrl+Z brings back what Clear took, hand-typed text included.
    QTextCursor all(TxtFunction->document());
    all.select(QTextCursor::Document);
    all.insertText(QString());
    TxtFunction->setTextCursor(all);
}

void frmQuorvel::cmdCopy_Click()
{
    TxtFunction->endTypedRun();
    QGuiApplication::clipboard()->setText(padText());
}
