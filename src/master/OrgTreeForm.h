#pragma once
#include "master/OrgTreeStore.h"
#include "ui/ChildForm.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class OrgTreeForm;
class InputGuard;

// The add and rename dialogs of a group tree: a code and a name, handed to the
// tree screen that owns the dialog.
class OrgNodeDialog : public QDialog {
    Q_OBJECT
public:
    enum Mode { Add, Rename };
    OrgNodeDialog(Mode mode, OrgTreeForm* owner);

    QPushButton *sbSave, *sbExit;
    QLabel *Label1, *Label2;
    QLineEdit *edCode, *edName;

    void sbSaveClick();
    // Escape and 닫기 ask before a typed code or name is thrown away.
    void reject() override;

private:
    InputGuard* m_guard = nullptr;
    Mode m_mode;
    QPointer<OrgTreeForm> m_owner;
};

// A group-tree screen (product groups, customer groups, departments): the tree
// of one group table, added to, renamed and deleted from through its store.
class OrgTreeForm : public ChildForm {
    Q_OBJECT
public:
    explicit OrgTreeForm(const OrgTreeKind& kind, QWidget* parent = nullptr);
    ~OrgTreeForm() override;
    const OrgTreeKind& kind() const { return m_kind; }

    QPushButton *sbAdd, *sbEdit, *sbDelete, *sbExit, *sbRef;
    QTreeWidget* tvOrgList;
    QLineEdit *edRef, *edCatCode, *edCatName;
    QLabel *Label1, *Label2;

    void FormShow() override;
    void LoadOrgTree();
    void ClearOrgTree();
    // The code and name of the node's own level.
    void GetNodeCodeName(const QTreeWidgetItem* node, QString& code, QString& name) const;
    // The chosen node, or nullptr.
    QTreeWidgetItem* chosenNode() const;
    // edCatCode and edCatName show the chosen node's code and name (empty without one).
    void ShowChosenNode();

    void AddOrgNode(const QString& code, const QString& name);
    void RenameOrgNode(const QString& code, const QString& name);
    void DeleteOrgNode(QTreeWidgetItem* node);
    // The objects of the node and every node below it take level's new code and name.
    void RenameOrgSubtree(QTreeWidgetItem* node, int level, const QString& name, const QString& code);
    // Selects the next node whose name holds term; false at the end.
    bool FindOrgNode(const QString& term);

    void sbAddClick();
    void sbEditClick();
    void sbDeleteClick();
    void sbRefClick();

protected:
    // The dialog to show; the screens of each tree make their own kind and keep
    // it in their form variable.
    virtual OrgNodeDialog* makeDialog(OrgNodeDialog::Mode mode);
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void runDialog(OrgNodeDialog::Mode mode, const QString& code = {}, const QString& name = {});
    void treeMouseDown(const QPoint& at);

    const OrgTreeKind m_kind;
    QPointer<OrgNodeDialog> m_dialog;
};
