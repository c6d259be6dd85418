#pragma once

#include <window/behaviour.h>

#include <QWidget>

class NameListModel;
class PadEdit;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class WarningTip;

// The program's only window on Qt widgets: the find box, the list of declared names, the
// pad that gathers declarations, and the three pad commands. What the window does is
// form::Behaviour's; this class makes the widgets, forwards their events and shows the
// results.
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
    static platform::NativePath catalogueFile();

    /// Fills the declaration table and the name list from the file; runs once, at load.
    void apiLoad(const platform::NativePath &filename);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    frmQuorvel(const platform::NativePath &filename, QWidget *parent);
    void createControls();
    void Form_Load(const platform::NativePath &filename);
    void txtFind_Change();
    void CmdAppend_Click();
    void cmdClear_Click();
    void cmdCopy_Click();
    int selectedPosition() const;
    QString padText() const;
    void showLoadProblems();
    void showTip(QWidget *box, const QString &warning);
    void boundToScreens();
    void keepTitleBarInReach();

    form::Behaviour m_behaviour; // holds apiDecl and the names
    bool m_placed = false;       // the first show has checked where the frame stands

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtFind = nullptr;
    QListView *LstName = nullptr;
    NameListModel *LstNameEntries = nullptr;
    PadEdit *TxtFunction = nullptr;
    QPushButton *CmdAppend = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdCopy = nullptr;
    WarningTip *m_tip = nullptr; // made the first time a warning is said at a box
};
