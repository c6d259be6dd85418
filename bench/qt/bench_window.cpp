// Keystroke, load and Add benchmarks of the real window, each beside its floor, measured
// in the same run: reading the text of every list entry once, reading and decoding the
// catalogue without filling anything, and Add into an empty pad.
//
// Usage: bench_window [--quick]   (--quick: a few iterations, to prove it still runs)
#include <catalogue/declarationfile.h>
#include <window/qt/frmquorvel.h>
#include <window/qt/namelistmodel.h>
#include <window/textentry.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWindow>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Case
{
    Case(const char *name, std::function<void()> run, std::function<void()> prepare = [] {})
        : name(name)
        , run(std::move(run))
        , prepare(std::move(prepare))
    {
    }

    const char *name;
    std::function<void()> run;     // one iteration
    std::function<void()> prepare; // untimed, before each iteration
    std::vector<double> samples;   // microseconds per iteration, one per round
};

// Rounds alternate between the cases, so that drift of the machine touches all alike;
// the median round stands for each case.
void measure(std::vector<Case *> cases, int rounds, int iterations)
{
    for (int r = 0; r < rounds; ++r) {
        for (Case *c : cases) {
            double total = 0;
            for (int i = 0; i < iterations; ++i) {
                c->prepare();
                const auto start = Clock::now();
                c->run();
                total += std::chrono::duration<double, std::micro>(Clock::now() - start).count();
            }
            c->samples.push_back(total / iterations);
        }
    }
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

QByteArray catalogueOf(int lines)
{
    // Names alike up to their end, as in the real catalogue, so that the walk compares
    // more than one letter; the last two entries are the only ones starting with Z.
    QByteArray bytes;
    for (int i = 1; i <= lines - 2; ++i)
        bytes += "FUNCTION ulong GetSomething" + QByteArray::number(i) + "W(ulong hWnd, ref string lpBuffer, long nSize) LIBRARY \"user32.dll\"\r\n";
    bytes += "FUNCTION ulong ZLastButOne(ulong a) LIBRARY \"kernel32.dll\"\r\n";
    bytes += "FUNCTION ulong ZLast(ulong a) LIBRARY \"kernel32.dll\"\r\n";
    return bytes;
}

volatile qsizetype sink = 0;

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool quick = app.arguments().contains(QStringLiteral("--quick"));
    const int rounds = quick ? 1 : 15;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("32bitapi.txt"));
    const QString emptyPath = dir.filePath(QStringLiteral("empty.txt"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(catalogueOf(1500));
        QFile empty(emptyPath);
        empty.open(QIODevice::WriteOnly);
    }

    // Keystroke: one Change of the find box over 1500 entries.
    frmQuorvel window(path);
    window.show();
    auto *find = window.findChild<QLineEdit *>(QStringLiteral("txtFind"));
    auto *list = window.findChild<QListView *>(QStringLiteral("LstName"));
    auto *entries = qobject_cast<NameListModel *>(list->model());
    app.processEvents();

    // Every character of every entry, read once.
    Case floor{"floor: read the text of all 1500 entries", [entries] {
                   char16_t n = 0;
                   for (int i = 0; i < entries->rowCount(); ++i) {
                       for (const char16_t c : entries->entry(i))
                           n ^= c;
                   }
                   sink = n;
               }};
    // The Change handler alone, on a find text already in the box.
    const auto change = [find] { emit find->textChanged(find->text()); };
    Case lastEntry{"Change, match is the last entry", change, [find] {
                       if (find->text() != QLatin1String("zlast("))
                           find->setText(QStringLiteral("zlast("));
                   }};
    Case noMatch{"Change, nothing matches", change, [find] {
                     if (find->text() != QLatin1String("qq"))
                         find->setText(QStringLiteral("qq"));
                 }};
    // A whole keystroke as the user makes it: the text changes and so does the selection.
    bool flip = false;
    Case keystroke{"keystroke with text and selection changing (for reference)", [find, &flip] {
                       flip = !flip;
                       find->setText(flip ? QStringLiteral("zlastb") : QStringLiteral("zlast("));
                   }};
    lastEntry.prepare();
    list->setCurrentIndex(entries->index(1499));
    measure({&floor, &lastEntry, &floor, &noMatch, &keystroke}, rounds, quick ? 5 : 400);

    // Load: apiLoad of 1500 lines into a fresh window, beside reading and decoding alone.
    std::unique_ptr<frmQuorvel> fresh;
    const catalogue::NativePath nativePath = QFile::encodeName(path).toStdString();
    Case load{"apiLoad of 1500 lines into a fresh window", [&] { fresh->apiLoad(nativePath); },
              [&] {
                  fresh.reset();
                  fresh = std::make_unique<frmQuorvel>(emptyPath);
              }};
    // What it reads stays alive until the next iteration, as a loaded table does.
    catalogue::DeclarationLines decoded;
    Case decode{"read and decode the same file only",
                [&] { decoded = catalogue::readDeclarationLines(nativePath, 1500); },
                [&] { decoded = {}; }};
    measure({&load, &decode}, rounds, quick ? 2 : 40);
    fresh.reset();

    // The worst file below the byte limit: one line of 16 MB. Its load and a selection
    // change over it, each to be well under the half second a user would notice.
    const QString hugePath = dir.filePath(QStringLiteral("huge.txt"));
    {
        QFile file(hugePath);
        file.open(QIODevice::WriteOnly);
        file.write("FUNCTION long X" + QByteArray(16000000, 'x') + "()\r\nFUNCTION long Y()\r\n");
    }
    const catalogue::NativePath hugeNative = QFile::encodeName(hugePath).toStdString();
    Case hugeLoad{"apiLoad of a file with a line of 16 MB, shown", [&] {
                      fresh->apiLoad(hugeNative);
                      fresh->show();
                      app.processEvents();
                  },
                  [&] {
                      fresh.reset();
                      fresh = std::make_unique<frmQuorvel>(emptyPath);
                  }};
    measure({&hugeLoad}, 1, quick ? 1 : 3);
    auto *hugeList = fresh->findChild<QListView *>(QStringLiteral("LstName"));
    bool hugeRow = false;
    Case hugeSelect{"selection change onto and off a 16 MB entry, painted", [&] {
                        hugeRow = !hugeRow;
                        hugeList->setCurrentIndex(hugeList->model()->index(hugeRow ? 0 : 1, 0));
                        hugeList->viewport()->repaint();
                    }};
    measure({&hugeSelect}, rounds, quick ? 2 : 20);
    fresh.reset();

    // Add: one declaration appended to an empty pad, and to a pad of 1 MB. Add costs what
    // it adds, so the two should take about as long.
    auto *pad = window.findChild<QPlainTextEdit *>(QStringLiteral("TxtFunction"));
    auto *add = window.findChild<QPushButton *>(QStringLiteral("CmdAppend"));
    QString megabyte;
    while (megabyte.size() < (1 << 20))
        megabyte += QStringLiteral("FUNCTION ulong GetSomethingW(ulong hWnd, ref string lpBuffer, long nSize) LIBRARY \"user32.dll\"\r\n");
    find->setText(QStringLiteral("zlast("));
    Case addEmpty{"Add into an empty pad", [add] { add->click(); }, [pad] { pad->clear(); }};
    Case addFull{"Add into a pad of 1 MB", [add] { add->click(); }, [pad, &megabyte] { pad->setPlainText(megabyte); }};
    measure({&addEmpty, &addFull}, rounds, quick ? 1 : 5);

    // Long text: each row is one interaction as the user meets it, painted, beside the
    // same interaction on text of ordinary length; the goal for each is 0.5 s.
    std::vector<std::pair<Case *, Case *>> longText; // row, its floor
    // The windows go before the application does, as every QWidget must.
    std::vector<std::unique_ptr<frmQuorvel>> windows;
    std::vector<std::unique_ptr<Case>> keep;
    const auto row = [&](Case *c, Case *f) { longText.push_back({c, f}); };
    const auto paint = [&app](QWidget *w) {
        app.processEvents();
        w->repaint();
    };
    const auto typeInto = [](QWidget *w, QChar c) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &release);
    };
    {
        // A catalogue of an ordinary line and the three long ones of the report.
        const QString longPath = dir.filePath(QStringLiteral("long.txt"));
        QFile file(longPath);
        file.open(QIODevice::WriteOnly);
        file.write("FUNCTION ulong GetTickCount() LIBRARY \"kernel32.dll\"\r\n");
        for (const int size : {64 << 10, 1 << 20, 16 << 20})
            file.write("FUNCTION ulong A" + QByteArray(size - 40, 'B') + "(ulong x) LIBRARY \"k.dll\"\r\n");
        file.close();
        // The line of 16 MB stands past the byte limit; so it is the only one alone in a file.
        const QString hugeLinePath = dir.filePath(QStringLiteral("hugeline.txt"));
        QFile huge(hugeLinePath);
        huge.open(QIODevice::WriteOnly);
        huge.write("FUNCTION ulong A" + QByteArray((16 << 20) - 100, 'B') + "(ulong x) LIBRARY \"k.dll\"\r\n");
        huge.close();
        frmQuorvel &longWindow = *windows.emplace_back(std::make_unique<frmQuorvel>(longPath));
        frmQuorvel &hugeWindow = *windows.emplace_back(std::make_unique<frmQuorvel>(hugeLinePath));
        for (frmQuorvel *w : {&longWindow, &hugeWindow}) {
            w->show();
            app.processEvents();
            // The load's warning box is closed, as the user closes it.
            for (QWidget *box : w->findChildren<QWidget *>(QStringLiteral("loadProblem")))
                box->close();
        }
        const auto adder = [&](frmQuorvel *w, int entry) {
            auto *l = w->findChild<QListView *>(QStringLiteral("LstName"));
            auto *p = w->findChild<QPlainTextEdit *>(QStringLiteral("TxtFunction"));
            auto *a = w->findChild<QPushButton *>(QStringLiteral("CmdAppend"));
            auto *c = w->findChild<QPushButton *>(QStringLiteral("cmdClear"));
            return std::make_pair(
                [=] {
                    a->click();
                    paint(p);
                },
                [=] {
                    c->click();
                    l->setCurrentIndex(l->model()->index(entry, 0));
                    paint(p);
                });
        };
        const auto addCase = [&](const char *name, frmQuorvel *w, int entry) {
            const auto [run, prepare] = adder(w, entry);
            keep.push_back(std::make_unique<Case>(name, run, prepare));
            return keep.back().get();
        };
        Case *addShort = addCase("floor: Add of a declaration of 55 characters, painted", &longWindow, 0);
        row(addCase("Add of a line of 64 KB, painted", &longWindow, 1), addShort);
        row(addCase("Add of a line of 1 MB, painted", &longWindow, 2), addShort);
        row(addCase("Add of a line of 16 MB (alone in its file), painted", &hugeWindow, 0), addShort);

        // The find box: a paste of 10 MB, and a keystroke after it.
        auto *f = longWindow.findChild<QLineEdit *>(QStringLiteral("txtFind"));
        const QString tenMegabytes(10 << 20, u'x');
        keep.push_back(std::make_unique<Case>(
            "floor: a keystroke into the empty find box, painted",
            [=] {
                typeInto(f, u'g');
                paint(f);
            },
            [=] { f->clear(); }));
        Case *keyFloor = keep.back().get();
        keep.push_back(std::make_unique<Case>(
            "paste of 10 MB into the find box, painted",
            [=] {
                f->paste();
                paint(f);
            },
            [=, &tenMegabytes] {
                f->clear();
                QGuiApplication::clipboard()->setText(tenMegabytes);
            }));
        row(keep.back().get(), keyFloor);
        keep.push_back(std::make_unique<Case>(
            "a keystroke after that paste, painted",
            [=] {
                typeInto(f, u'g');
                paint(f);
            },
            [=, &tenMegabytes] {
                f->setText(tenMegabytes);
                paint(f);
            }));
        row(keep.back().get(), keyFloor);

        // The pad: 5000 characters typed as one word beside the same count typed as lines
        // of 100 (Enter after each), faster than the pad keeps up: the keys wait in the
        // window's queue, as input waits behind a busy window, all delivered before anything
        // posted while they are, and the pad paints once the loop has caught up.
        auto *p = longWindow.findChild<QPlainTextEdit *>(QStringLiteral("TxtFunction"));
        QWindow *handle = longWindow.windowHandle();
        const auto typing = [=, &app](bool lines) {
            return [=, &app] {
                for (int i = 1; i <= 5000; ++i) {
                    const bool enter = lines && i % 100 == 0;
                    const int key = enter ? Qt::Key_Return : Qt::Key_W;
                    const QString text = enter ? QStringLiteral("\r") : QStringLiteral("w");
                    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
                        QCoreApplication::postEvent(handle, new QKeyEvent(type, key, Qt::NoModifier, text));
                }
                bool delivered = false;
                QMetaObject::invokeMethod(&app, [&delivered] { delivered = true; }, Qt::QueuedConnection);
                while (!delivered)
                    app.processEvents();
                paint(p);
            };
        };
        const auto emptyPad = [=] {
            p->clear();
            p->setFocus();
        };
        keep.push_back(std::make_unique<Case>("floor: 5000 characters typed fast into the pad as lines of 100", typing(true), emptyPad));
        Case *typeFloor = keep.back().get();
        keep.push_back(std::make_unique<Case>("5000 characters typed fast into the pad as one word", typing(false), emptyPad));
        row(keep.back().get(), typeFloor);
        // One keystroke of those, the last, beside one into an empty pad.
        const auto keystroke = [=] {
            typeInto(p, u'w');
            paint(p);
        };
        keep.push_back(std::make_unique<Case>("floor: a keystroke into the empty pad, painted", keystroke, emptyPad));
        Case *padKeyFloor = keep.back().get();
        keep.push_back(std::make_unique<Case>("a keystroke at the end of a word of 5000 characters in the pad, painted",
                                              keystroke, [=] {
                                                  p->setPlainText(QString(4999, u'w'));
                                                  p->moveCursor(QTextCursor::End);
                                                  p->setFocus();
                                                  paint(p);
                                              }));
        row(keep.back().get(), padKeyFloor);

        // Copy of a pad of 50 MB, beside one copy of its text.
        static QString fifty;
        while (fifty.size() < (50 << 20))
            fifty += QStringLiteral("FUNCTION ulong GetSomethingW(ulong hWnd, ref string lpBuffer, long nSize) LIBRARY \"user32.dll\"\n");
        auto *c = longWindow.findChild<QPushButton *>(QStringLiteral("cmdCopy"));
        static QString copiedOnce;
        keep.push_back(std::make_unique<Case>("floor: one copy of 50 MB of text", [] {
            copiedOnce = fifty;
            copiedOnce.detach();
        }, [] { copiedOnce = QString(); }));
        Case *copyFloor = keep.back().get();
        // A paste of the most that one paste keeps (1 MB in a quick run): more would be cut
        // and said. The text document splits it into some forty thousand blocks.
        static const QString pasted = fifty.left(quick ? 1 << 20 : int(form::PadEntryLimit));
        keep.push_back(std::make_unique<Case>(
            quick ? "paste of 1 MB into the pad, painted" : "paste of 4 Mi characters (the most one paste keeps) into the pad, painted",
            [=] {
                p->paste();
                paint(p);
            },
            [=] {
                p->clear();
                QGuiApplication::clipboard()->setText(pasted);
            }));
        row(keep.back().get(), copyFloor);
        keep.push_back(std::make_unique<Case>("Copy of a pad of 50 MB", [=] { c->click(); }, [=] {
            // Filled again only after another row emptied it: filling takes seconds.
            if (p->document()->characterCount() < fifty.size()) {
                p->setPlainText(fifty);
                paint(p);
            }
        }));
        row(keep.back().get(), copyFloor);

        std::vector<Case *> all;
        for (const auto &[r, f] : longText) {
            all.push_back(f);
            all.push_back(r);
        }
        all.erase(std::unique(all.begin(), all.end()), all.end());
        measure(all, quick ? 1 : 3, 1);
    }

    QTextStream out(stdout);
    const double floorMedian = median(floor.samples);
    for (const Case *c : {&floor, &lastEntry, &noMatch, &keystroke, &load, &decode, &hugeLoad, &hugeSelect, &addEmpty,
                          &addFull})
        out << QStringLiteral("%1 us  %2\n").arg(median(c->samples), 9, 'f', 2).arg(QLatin1String(c->name));
    out << QStringLiteral("keystroke ratio, match is the last entry: %1 x the floor\n")
               .arg(median(lastEntry.samples) / floorMedian, 0, 'f', 2);
    out << QStringLiteral("keystroke ratio, nothing matches:         %1 x the floor\n")
               .arg(median(noMatch.samples) / floorMedian, 0, 'f', 2);
    out << QStringLiteral("load ratio, apiLoad to read-and-decode:   %1 x\n")
               .arg(median(load.samples) / median(decode.samples), 0, 'f', 2);
    out << QStringLiteral("Add ratio, into 1 MB to into an empty pad: %1 x\n")
               .arg(median(addFull.samples) / median(addEmpty.samples), 0, 'f', 2);
    out << QStringLiteral("== Long text, each row beside its floor (goal: 0.5 s each)\n");
    for (const auto &[r, f] : longText) {
        const double t = median(r->samples);
        out << QStringLiteral("%1 ms  %2  (floor %3 ms: %4; %5 x)%6\n")
                   .arg(t / 1000, 9, 'f', 2)
                   .arg(QLatin1String(r->name))
                   .arg(median(f->samples) / 1000, 0, 'f', 2)
                   .arg(QLatin1String(f->name).mid(7))
                   .arg(t / median(f->samples), 0, 'f', 1)
                   .arg(t > 500000 ? QStringLiteral("  OVER 0.5 s") : QString());
    }
    return 0;
}
