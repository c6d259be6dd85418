#pragma once

#include <catalogue/declarationtable.h>
#include <catalogue/platform.h>

#include <QStringList>
#include <QWidget>

class NameListModel;
class QLabel;
class QLineEdit;
class QListView;
class QPlainTextEdit;
class QPushButton;

// The program's only window: the find box, the list of declared names, the pad that
// gathers declarations, and the three pad commands.
class frmQuorvel : public QWidget
{
    Q_OBJECT

public:
    /// Opens the window on the catalogue beside the executable.
    explicit frmQuorvel(QWidget *parent = nullptr);
    /// Opens the window on the catalogue at filename (tests use their own fixtures).
    explicit frmQuorvel(const QString &filename, QWidget *parent = nullptr);

    /// The catalogue beside the running executable, as the system spells it; the empty
    /// path when the system does not tell where the executable is.
    static catalogue::NativePath catalogueFile();

    /// Fills the declaration table and the name list from the file; runs once, at load.
    void apiLoad(const catalogue::NativePath &filename);

protected:
    void showEvent(QShowEvent *event) override;

private:
    frmQuorvel(const catalogue::NativePath &filename, QWidget *parent);
    void createControls();
    void Form_Load(const catalogue::NativePath &filename);
    void txtFind_Change();
    void CmdAppend_Click();
    void cmdClear_Click();
    void cmdCopy_Click();
    int selectedPosition() const;
    QString padText() const;
    void reportLoadProblem(const QString &message);
    void showLoadProblems();

    catalogue::DeclarationTable apiDecl;

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtFind = nullptr;
    QListView *LstName = nullptr;
    NameListModel *LstNameEntries = nullptr;
    QPlainTextEdit *TxtFunction = nullptr;
    QPushButton *CmdAppend = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdCopy = nullptr;

    // A problem found while loading waits until the window is up, so that the
    // message stands in front of the window it concerns.
    QStringList m_loadProblems;
    bool m_shown = false;
};
