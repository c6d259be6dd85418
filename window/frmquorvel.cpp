/*
 * Builds the window from Qt widgets and runs its find, add, clear and copy actions. The
 * constructor makes the controls and then loads the catalogue: each line goes into apiDecl and its
 * name into the list model in the same order, so row k of the list stands for slot k + 1. Typing
 * in the find box moves the list's selection, and Add reads that selection back to pick the
 * declaration it appends to the pad. Problems met while loading are collected during construction
 * and shown once the window has appeared.
 */
#include "frmquorvel.h"
#include "commandbutton.h"

#include <catalogue/declarationfile.h>
#include <catalogue/namerule.h>
#include <catalogue/namesearch.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QIcon>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStringListModel>
#include <QStyle>
#include <QTextDocument>

#include "icons/quorvel-16.xpm"
#include "icons/quorvel-32.xpm"

namespace {

// The layout is given in twips; at 96 dots per inch a logical pixel is 15 twips.
constexpr int twips(int value)
{
    // The layout values used here are multiples of 15, so the division loses nothing: 7575 by 5190
    // twips is 505 by 346 pixels.
    return value / 15;
}

QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

const QString catalogueFileName = QStringLiteral("32bitapi.txt");
const QString padLineBreak = QStringLiteral("\r\n");

} // namespace

frmQuorvel::frmQuorvel(QWidget *parent)
    : frmQuorvel(catalogueFile(), parent)
{
}

frmQuorvel::frmQuorvel(const QString &filename, QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmQuorvel"));
    setWindowTitle(QStringLiteral("Quorvel For PowerBuilder"));
    QIcon icon;
    icon.addPixmap(QPixmap(quorvel_16_xpm));
    icon.addPixmap(QPixmap(quorvel_32_xpm));
    setWindowIcon(icon);

    createControls();
    resize(twips(7575), twips(5190));
    // Comes after createControls, because apiLoad fills the list model made there.
    Form_Load(filename);

    // The frame comes from the window manager and is not known before the first show,
    // so it is the client area that is centred.
    if (const QScreen *screen = this->screen())
        setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), screen->geometry()));
}

QString frmQuorvel::catalogueFile()
{
    // The application object must exist by now: without it applicationDirPath returns an empty
    // string.
    return QDir::toNativeSeparators(QDir(QCoreApplication::applicationDirPath()).filePath(catalogueFileName));
}

// The widgets and the list model get this window as their parent, which deletes them along with
// itself.
void frmQuorvel::createControls()
{
    // Labels first: the list box is drawn over the lower edge of the label above it.
    const auto makeLabel = [this](const char *name, const QString &caption, QRect place) {
        auto *label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setGeometry(place);
        return label;
    };
    Label1 = makeLabel("Label1", QStringLiteral("键入您要查找的函数前几个字母:"), twipsRect(120, 240, 5175, 255));
    // Reaches from 840 to 1215 twips while the list starts at 1080, so the two overlap by 135
    // twips, or 9 pixels. Of two siblings the one created later is drawn on top.
    Label2 = makeLabel("Label2", QStringLiteral("函数:"), twipsRect(120, 840, 5175, 375));
    Label3 = makeLabel("Label3", QStringLiteral("声明:"), twipsRect(120, 2520, 5175, 255));

    txtFind = new QLineEdit(this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    txtFind->setGeometry(twipsRect(120, 480, 6015, 270));

    LstNameEntries = new QStringListModel(this);
    LstName = new QListView(this);
    LstName->setObjectName(QStringLiteral("LstName"));
    LstName->setModel(LstNameEntries);
    LstName->setSelectionMode(QAbstractItemView::SingleSelection);
    LstName->setEditTriggers(QAbstractItemView::NoEditTriggers); // a click only selects
    // Lets the view measure one row and reuse its size instead of measuring each entry.
    LstName->setUniformItemSizes(true);
    LstName->setGeometry(twipsRect(120, 1080, 6015, 1320));

    TxtFunction = new QPlainTextEdit(this);
    TxtFunction->setObjectName(QStringLiteral("TxtFunction"));
    TxtFunction->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TxtFunction->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    TxtFunction->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // Wrapping at word boundaries only: breaking an overlong word as well makes Qt's
    // layout quadratic in the word's length, and a declaration has no such words.
    TxtFunction->setWordWrapMode(QTextOption::WordWrap);
    // Tab moves on to CmdAppend instead of typing a tab character into the pad.
    TxtFunction->setTabChangesFocus(true);
    TxtFunction->setGeometry(twipsRect(120, 2760, 6015, 2295));

    const auto makeButton = [this](const char *name, const QString &caption, QRect place) {
        auto *button = new CommandButton(caption, this);
        button->setObjectName(QLatin1String(name));
        // Enter and Esc are the text boxes' own keys, never a button's.
        button->setAutoDefault(false);
        button->setDefault(false);
        button->setGeometry(place);
        return button;
    };
    CmdAppend = makeButton("CmdAppend", QStringLiteral("添加(&A)"), twipsRect(6240, 1080, 1215, 375));
    cmdClear = makeButton("cmdClear", QStringLiteral("清除(&L)"), twipsRect(6240, 2760, 1215, 375));
    cmdCopy = makeButton("cmdCopy", QStringLiteral("复制(&C)"), twipsRect(6240, 3240, 1215, 375));

    // Each call puts its second widget straight after its first, so the calls must run in chain
    // order.
    setTabOrder(txtFind, LstName);
    setTabOrder(LstName, TxtFunction);
    setTabOrder(TxtFunction, CmdAppend);
    setTabOrder(CmdAppend, cmdClear);
    setTabOrder(cmdClear, cmdCopy);
    txtFind->setFocus();

    // textChanged also fires when code sets the text, so a find text set by the program searches
    // just as a typed one does.
    connect(txtFind, &QLineEdit::textChanged, this, &frmQuorvel::txtFind_Change);
    connect(CmdAppend, &QPushButton::clicked, this, &frmQuorvel::CmdAppend_Click);
    connect(cmdClear, &QPushButton::clicked, this, &frmQuorvel::cmdClear_Click);
    connect(cmdCopy, &QPushButton::clicked, this, &frmQuorvel::cmdCopy_Click);
}

void frmQuorvel::Form_Load(const QString &filename)
{
    apiLoad(filename);
}

void frmQuorvel::apiLoad(const QString &filename)
{
    constexpr int slotCount = catalogue::DeclarationTable::SlotCount;
    // The limit keeps n below within the table's slots, which run from 1 to slotCount.
    const catalogue::DeclarationLines file = catalogue::readDeclarationLines(filename, slotCount);
    const QString shownPath = QDir::toNativeSeparators(filename);
    if (!file.error.isEmpty()) {
        reportLoadProblem(tr("无法读取声明文件 “%1”：%2。函数列表为空。").arg(shownPath, file.error));
        // Leaves before the table or the model is touched; when the constructor loads, the model
        // still has no entries.
        return;
    }

    QStringList names;
    names.reserve(file.lines.size());
    int n = 1;
    for (const QString &line : file.lines) {
        apiDecl.setSlot(n++, line);
        // Each line adds one entry, whatever declaredName makes of it; skipping a line here would
        // shift the later rows away from their slots.
        names.append(catalogue::declaredName(line).toString());
    }
    // Set in one go, so the view is reset once rather than updated for each name.
    LstNameEntries->setStringList(names);

    // Not a failure: the lines that were read stay loaded. The second arg call fills both %2 marks
    // with the slot count.
    if (!file.complete)
        reportLoadProblem(tr("声明文件 “%1” 超过 %2 行，只载入了前 %2 行。").arg(shownPath).arg(slotCount));
}

void frmQuorvel::reportLoadProblem(const QString &message)
{
    // Logged at once, so the problem is on record even if the window is never shown.
    qWarning().noquote() << message;
    m_loadProblems.append(message);
}

void frmQuorvel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    // A show event comes again whenever a hidden window is shown, so this flag keeps the message
    // to the first time. The call below is queued so that it runs from the event loop, after this
    // show event has been handled.
    m_shown = true;
    if (!m_loadProblems.isEmpty())
        QMetaObject::invokeMethod(this, &frmQuorvel::showLoadProblems, Qt::QueuedConnection);
}

void frmQuorvel::showLoadProblems()
{
    // Window-modal and not blocking: the window stays usable behind the message.
    auto *box = new QMessageBox(QMessageBox::Warning, windowTitle(), m_loadProblems.join(QLatin1Char('\n')),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("loadProblem"));
    // open returns at once, so the box has to outlive this method: it is made on the heap and
    // deletes itself when closed.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void frmQuorvel::txtFind_Change()
{
    const QString find = txtFind->text();
    const QStringList entries = LstNameEntries->stringList(); // shared, not copied
    // Each QStringView points into entries, which therefore has to stay alive until the search
    // returns.
    const int row = catalogue::firstEntryBeginningWith(
        int(entries.size()), [&entries](int i) { return QStringView(entries.at(i)); }, find);
    if (row < 0)
        return;
    const QModelIndex entry = LstNameEntries->index(row);
    // Moves the current entry along with the selection, so the arrow keys carry on from the match.
    LstName->selectionModel()->setCurrentIndex(entry, QItemSelectionModel::ClearAndSelect);
    LstName->scrollTo(entry);
}

int frmQuorvel::selectedPosition() const
{
    // Asks for the selection and not the current index, since an entry can be current without
    // being selected. Single selection mode means there is one index at most.
    const QModelIndexList selected = LstName->selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

QString frmQuorvel::padText() const
{
    // The editor keeps paragraphs, not line breaks; the PowerBuilder editor wants CR LF.
    QString text = TxtFunction->document()->toRawText();
    // toRawText leaves the separators in place and keeps no-break spaces, which toPlainText would
    // turn into plain ones. Each separator becomes two characters, so "a", a break and "b" come
    // out as four.
    text.replace(QChar::ParagraphSeparator, padLineBreak);
    text.replace(QChar::LineSeparator, padLineBreak);
    return text;
}

void frmQuorvel::CmdAppend_Click()
{
    const int k = selectedPosition();
    if (k < 0)
        return; // nothing selected, so nothing to add
    const QString &declaration = apiDecl.slot(k + 1);
    const QString pad = padText();
    // Two breaks leave one empty line between declarations, and an empty pad gets none before its
    // first. The CR LF pairs from padText do not double up, because setPlainText reads each pair
    // as a single break.
    TxtFunction->setPlainText(pad.isEmpty() ? declaration : pad + padLineBreak + padLineBreak + declaration);
    // Leave the caret after the declaration just added, and that declaration in view.
    TxtFunction->moveCursor(QTextCursor::End);
    TxtFunction->ensureCursorVisible();
}

void frmQuorvel::cmdClear_Click()
{
    // This also empties the editor's undo history.
    TxtFunction->clear();
}

void frmQuorvel::cmdCopy_Click()
{
    // There is no check for an empty pad: copying one replaces the clipboard's content with empty
    // text.
    QGuiApplication::clipboard()->setText(padText());
}
