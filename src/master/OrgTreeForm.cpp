/*
 * Shows a group tree and lets the user add, rename, delete and search its nodes, with captions,
 * length limits, loading and node storage taken from an OrgTreeKind. OrgNodeDialog only collects a
 * code and a name and passes them back to AddOrgNode or RenameOrgNode of its owner. These write
 * through OrgTreeStore first and change the tree only after the database has accepted the change.
 * The highlighted node is the state they share: it is the parent of an added node, the target of a
 * rename or delete, and the place a search continues from.
 */
#include "master/OrgTreeForm.h"
#include "ui/InputGuard.h"

#include "data/DbError.h"
#include "data/DM1.h"
#include "shell/DbErrorMessage.h"
#include "ui/ByteLimit.h"
#include "ui/FieldChain.h"
#include "ui/Messages.h"
#include "ui/Modal.h"
#include "ui/Named.h"
#include "ui/SafeConnect.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <memory>

namespace {
const char* const kTooDeep = "3단계까지 설정할 수 있습니다.";
const char* const kChooseFirst = "자료를 선택해 주십시오.";
const char* const kSaveError = "자료를 저장하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                               "자료를 다시 저장해 주십시오.";
const char* const kDeleteError = "자료를 삭제하는 중에 오류가 발생했습니다.\r\r화면을 종료하고 다시 열어서 목록을 확인하시고 \r\r"
                                 "자료를 다시 삭제해 주십시오.";

// The message constants and the captions of the kind are plain char arrays, so they are decoded as
// UTF-8 here.
QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Upper case of the letters a to z only, as the search compares.
QString upperLatin(QString s)
{
    for (QChar& c : s)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return s;
}

int levelOf(const TOrgNodeFields& node)
{
    // Level is stored as text; one that is not a number gives 0.
    return node.Level.toInt();
}
}

// ---------------------------------------------------------------------------

OrgNodeDialog::OrgNodeDialog(Mode mode, OrgTreeForm* owner) : QDialog(owner), m_mode(mode), m_owner(owner)
{
    // The captions, limits and position all come from the owner, so the constructor needs a live
    // one.
    const OrgTreeKind& k = owner->kind();
    setObjectName(QLatin1String(mode == Add ? k.addName : k.editName));
    setWindowTitle(text(mode == Add ? k.addCaption : k.editCaption));

    Label1 = named(new QLabel(text(k.codeLabel), this), "Label1");
    Label2 = named(new QLabel(text(k.nameLabel), this), "Label2");
    edCode = named(new QLineEdit(this), "edCode");
    edName = named(new QLineEdit(this), "edName");
    // The columns hold the code and name in code-page-949 bytes: every tree's
    // dialogs count so, and cut a longer pasted text with a message.
    edCode->setValidator(new ByteLimit(k.codeMax, edCode));
    edName->setValidator(new ByteLimit(k.nameMax, edName));
    sbSave = named(new QPushButton(QStringLiteral("저장"), this), "sbSave");
    sbExit = namedButton(this, "sbExit", QStringLiteral("닫기"));
    // Enter on the save button, where the fields lead, saves.
    sbSave->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(edCode, 0, 1);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(edName, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(sbSave);
    buttons->addWidget(sbExit);
    grid->addLayout(buttons, 2, 0, 1, 2);
    setFixedSize(265, 137);
    // The size must be fixed before this, because the offset is taken from it: 265 by 137 moves
    // the corner 132 left and 68 up from the centre of the owner.
    const QPoint centre = owner->mapToGlobal(owner->rect().center());
    move(centre - QPoint(width() / 2, height() / 2));

    // The chain runs from code to name to the save button, and going back from the code box leads
    // round to the save button.
    auto* keys = new FieldChain(this);
    keys->setNext(edCode, edName);
    keys->setPrev(edCode, sbSave);
    keys->setNext(edName, sbSave);
    keys->setPrev(edName, edCode);

    onSignal(sbSave, &QPushButton::clicked, this, [this] { sbSaveClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { reject(); });
    // What the tree then puts in the boxes is no input of the user's: only typing marks them.
    m_guard = new InputGuard(this);
    m_guard->watch();
    edCode->setFocus();
}

void OrgNodeDialog::reject()
{
    // The close button, Esc and the window's own close box all end up here, so unsaved typing is
    // asked about in one place. accept() does not pass through, so a save closes without that
    // question.
    if (m_guard && !m_guard->mayClose())
        return;
    QDialog::reject();
}

void OrgNodeDialog::sbSaveClick()
{
    // Both boxes must be filled. The dialog stays open after the message, with what was typed.
    if (edCode->text().isEmpty() || edName->text().isEmpty()) {
        Msg::show(text(m_owner ? m_owner->kind().emptyMessage : ""));
        return;
    }
    if (!m_owner) {
        reject();
        return;
    }
    if (m_mode == Add) {
        // The dialog closes whether the insert succeeded or not; the screen told the user.
        m_owner->AddOrgNode(edCode->text(), edName->text());
        accept();
        return;
    }
    // Only a rename asks first. Answering no returns to the dialog with the text kept.
    if (!Msg::askYesNo(QStringLiteral("자료를 수정하시겠습니까?"), Msg::Kind::Information))
        return;
    // As with an add, RenameOrgNode reports its own failure and the dialog closes either way.
    m_owner->RenameOrgNode(edCode->text(), edName->text());
    accept();
}

// ---------------------------------------------------------------------------

OrgTreeForm::OrgTreeForm(const OrgTreeKind& kind, QWidget* parent) : ChildForm(parent), m_kind(kind)
{
    setObjectName(QLatin1String(kind.formName));
    setWindowTitle(text(kind.caption));
    setFixedSize(646, 496);

    sbAdd = namedButton(this, "sbAdd", QStringLiteral("추가"));
    sbEdit = namedButton(this, "sbEdit", QStringLiteral("수정"));
    sbDelete = namedButton(this, "sbDelete", QStringLiteral("삭제"));
    sbExit = namedButton(this, "sbExit", QStringLiteral("종료"));
    sbRef = namedButton(this, "sbRef", QStringLiteral("검색"));

    tvOrgList = named(new QTreeWidget(this), "tvOrgList");
    tvOrgList->setHeaderHidden(true);
    tvOrgList->setColumnCount(1);
    // With single selection chosenNode() can take the first selected item as the only one.
    tvOrgList->setSelectionMode(QAbstractItemView::SingleSelection);
    tvOrgList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Mouse presses reach the viewport of the tree, not the tree widget itself, so the filter has
    // to sit there.
    tvOrgList->viewport()->installEventFilter(this);
    // A long name widens its column and the tree scrolls sideways to it.
    tvOrgList->header()->setStretchLastSection(false);
    tvOrgList->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tvOrgList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    edRef = named(new QLineEdit(this), "edRef");
    edRef->setMaxLength(50);
    Label1 = named(new QLabel(text(kind.codeLabel), this), "Label1");
    Label2 = named(new QLabel(text(kind.nameLabel), this), "Label2");
    edCatCode = named(new QLineEdit(this), "edCatCode");
    edCatCode->setReadOnly(true);
    edCatCode->setMaxLength(30);
    edCatName = named(new QLineEdit(this), "edCatName");
    edCatName->setReadOnly(true);
    edCatName->setMaxLength(50);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sbAdd);
    buttons->addWidget(sbEdit);
    buttons->addWidget(sbDelete);
    buttons->addStretch();
    buttons->addWidget(sbExit);

    auto* side = new QGridLayout;
    side->addWidget(edRef, 0, 0, 1, 2);
    side->addWidget(sbRef, 0, 2);
    side->addWidget(Label1, 1, 0);
    side->addWidget(edCatCode, 1, 1, 1, 2);
    side->addWidget(Label2, 2, 0);
    side->addWidget(edCatName, 2, 1, 1, 2);
    side->setRowStretch(3, 1);

    auto* body = new QHBoxLayout;
    body->addWidget(tvOrgList, 1);
    body->addLayout(side, 1);
    auto* root = new QVBoxLayout(this);
    root->addLayout(buttons);
    root->addLayout(body, 1);

    onSignal(sbAdd, &QPushButton::clicked, this, [this] { sbAddClick(); });
    onSignal(sbEdit, &QPushButton::clicked, this, [this] { sbEditClick(); });
    onSignal(sbDelete, &QPushButton::clicked, this, [this] { sbDeleteClick(); });
    onSignal(sbRef, &QPushButton::clicked, this, [this] { sbRefClick(); });
    onSignal(edRef, &QLineEdit::returnPressed, this, [this] { sbRefClick(); });
    onSignal(sbExit, &QPushButton::clicked, this, [this] { close(); });
    // The boxes follow the highlighted node however it became so (a click, the
    // keys, a search, a delete that took the highlighted one away).
    onSignal(tvOrgList, &QTreeWidget::itemSelectionChanged, this, [this] { ShowChosenNode(); });
}

OrgTreeForm::~OrgTreeForm()
{
    // The tree empties itself as it goes; the boxes may be gone by then.
    tvOrgList->disconnect(this);
}

void OrgTreeForm::ShowChosenNode()
{
    // With nothing highlighted both texts stay empty, which clears the boxes.
    QString code, name;
    GetNodeCodeName(chosenNode(), code, name);
    edCatCode->setText(code);
    edCatName->setText(name);
}

void OrgTreeForm::FormShow()
{
    WindowRegistry::centreAtNaturalSize(this);
    // closeEvent empties the tree, so it is read again here when the form is shown.
    runGuarded([this] { LoadOrgTree(); });
    edRef->setFocus();
}

void OrgTreeForm::LoadOrgTree()
{
    m_kind.loadTree(tvOrgList, frmDM1->main());
}

void OrgTreeForm::ClearOrgTree()
{
    OrgNodes::clearTree(tvOrgList);
}

void OrgTreeForm::GetNodeCodeName(const QTreeWidgetItem* node, QString& code, QString& name) const
{
    // Cleared first, so that an item without node fields gives empty texts and not what the
    // caller's variables held before.
    code.clear();
    name.clear();
    if (const auto n = OrgNodes::anyNodeOf(node))
        OrgNodes::codeName(*n, code, name);
}

QTreeWidgetItem* OrgTreeForm::chosenNode() const
{
    // Goes by the selection and not by the current item, so clearing the selection is enough to
    // make this null.
    const QList<QTreeWidgetItem*> chosen = tvOrgList->selectedItems();
    return chosen.isEmpty() ? nullptr : chosen.first();
}

void OrgTreeForm::AddOrgNode(const QString& code, const QString& name)
{
    // No highlighted node means a new node at the top level; otherwise the new one becomes a child
    // of the highlighted one.
    QTreeWidgetItem* parentItem = chosenNode();
    const std::optional<TOrgNodeFields> parent = OrgNodes::anyNodeOf(parentItem);
    // An item without node fields cannot be a parent. Going on would pass a null parent to the
    // store, as for a top-level node.
    if (parentItem && !parent)
        return;
    TOrgNodeFields added;
    try {
        // The store fills added with the fields of the new node. The tree item is made only for
        // Saved, so a refused or failed insert leaves no item behind.
        switch (OrgTreeStore::add(frmDM1->main(), m_kind, parent ? &*parent : nullptr, code, name, &added)) {
        case OrgTreeStore::Outcome::Saved: {
            auto* item = parentItem ? new QTreeWidgetItem(parentItem, QStringList{name})
                                    : new QTreeWidgetItem(tvOrgList, QStringList{name});
            // Later renames, deletes and adds below this item read their fields from it, so an
            // item without them could not be edited.
            m_kind.setNode(item, added);
            break;
        }
        case OrgTreeStore::Outcome::TooDeep:
            Msg::show(text(kTooDeep));
            break;
        case OrgTreeStore::Outcome::Gone:
            Msg::show(text(kSaveError));
            break;
        }
    } catch (const DbError& e) {
        showDbError(text(kSaveError), e, Msg::Kind::Plain);
    }
    // Runs after a failure too; after a save it opens the parent, so that the new child is
    // visible.
    tvOrgList->expandAll();
}

void OrgTreeForm::RenameOrgNode(const QString& code, const QString& name)
{
    QTreeWidgetItem* item = chosenNode();
    const std::optional<TOrgNodeFields> node = OrgNodes::anyNodeOf(item);
    if (!node)
        return;
    try {
        // The database comes first: after any other outcome or an error the tree keeps the old
        // name.
        if (OrgTreeStore::rename(frmDM1->main(), m_kind, *node, code, name) != OrgTreeStore::Outcome::Saved) {
            Msg::show(text(kSaveError));
            return;
        }
    } catch (const DbError& e) {
        showDbError(text(kSaveError), e, Msg::Kind::Plain);
        return;
    }
    // Only this item shows the new name. The items below keep their texts, but their stored fields
    // also carry the code and name of this level, which the next call updates.
    item->setText(0, name);
    RenameOrgSubtree(item, levelOf(*node), name, code);
    // The highlight has not moved, so no selection signal comes and the boxes must be refreshed by
    // hand.
    ShowChosenNode();
}

void OrgTreeForm::RenameOrgSubtree(QTreeWidgetItem* node, int level, const QString& name, const QString& code)
{
    // level stays that of the renamed node all the way down. Renaming a level-1 node passes 1 to
    // its children and grandchildren, which replaces their level-1 code and name and leaves those
    // of levels 2 and 3 alone.
    for (int i = 0; i < node->childCount(); ++i)
        RenameOrgSubtree(node->child(i), level, name, code);
    // The fields come out as a copy, so the change takes effect only once setNode puts them back
    // on the item.
    if (std::optional<TOrgNodeFields> n = OrgNodes::anyNodeOf(node)) {
        OrgTreeStore::setLevelCodeName(*n, level, code, name);
        m_kind.setNode(node, *n);
    }
}

void OrgTreeForm::DeleteOrgNode(QTreeWidgetItem* node)
{
    const std::optional<TOrgNodeFields> n = OrgNodes::anyNodeOf(node);
    if (!n)
        return;
    try {
        // The open list screens reload through the change announcement.
        OrgTreeStore::remove(frmDM1->main(), m_kind, *n);
    } catch (const DbError& e) {
        showDbError(text(kDeleteError), e, Msg::Kind::Plain);
        return;
    }
    // Deleting the item takes it and all its children out of the tree. This waits until the
    // database delete has gone through, so after an error the branch is still shown.
    delete node;
    ShowChosenNode();
}

bool OrgTreeForm::FindOrgNode(const QString& term)
{
    const QString wanted = upperLatin(term);
    QTreeWidgetItem* from = chosenNode();
    // Without a highlight the search begins at the first node; otherwise nodes are skipped up to
    // and including the highlighted one. With A, B and C in the tree and B highlighted, only C is
    // tested, so repeating a search moves on to the next hit.
    bool started = from == nullptr;
    // The iterator visits a parent before its children, from top to bottom, and does not wrap
    // round; sbRefClick offers the restart.
    for (QTreeWidgetItemIterator it(tvOrgList); *it; ++it) {
        if (!started) {
            started = *it == from;
            continue;
        }
        if (upperLatin((*it)->text(0)).contains(wanted)) {
            // Making the item current also selects it, which fills the code and name boxes through
            // the selection signal and marks where the next search goes on.
            tvOrgList->setCurrentItem(*it);
            tvOrgList->scrollToItem(*it);
            tvOrgList->setFocus();
            return true;
        }
    }
    return false;
}

void OrgTreeForm::sbAddClick()
{
    // Refused before the dialog opens, so that nobody types a node that cannot be added.
    // AddOrgNode still handles the store's own TooDeep answer.
    if (const auto n = OrgNodes::anyNodeOf(chosenNode()); n && n->Level == QLatin1String("3")) {
        Msg::show(text(kTooDeep));
        return;
    }
    runDialog(OrgNodeDialog::Add);
}

void OrgTreeForm::sbEditClick()
{
    // A rename needs a target, while an add may go without one, so only the edit and delete
    // buttons insist on a highlighted node.
    QTreeWidgetItem* item = chosenNode();
    if (!item) {
        Msg::show(text(kChooseFirst));
        return;
    }
    QString code, name;
    GetNodeCodeName(item, code, name);
    runDialog(OrgNodeDialog::Rename, code, name);
}

void OrgTreeForm::sbDeleteClick()
{
    QTreeWidgetItem* item = chosenNode();
    if (!item) {
        Msg::show(text(kChooseFirst));
        return;
    }
    if (Msg::askYesNo(QStringLiteral("하위 항목이 있는 경우 하위 항목도 삭제됩니다.\r\r[") + item->text(0)
                          + QStringLiteral("]을(를) 삭제하시겠습니까?"),
                      Msg::Kind::Information))
        DeleteOrgNode(item);
}

void OrgTreeForm::sbRefClick()
{
    if (tvOrgList->topLevelItemCount() == 0) {
        Msg::show(QStringLiteral("입력된 자료가 없습니다.\r자료를 입력해 주십시오."));
        return;
    }
    const QString term = edRef->text();
    // Spaces alone do not count as a term, but the search itself uses the text as typed, with any
    // spaces around it.
    if (term.trimmed().isEmpty()) {
        Msg::show(QStringLiteral("검색어를 입력해 주십시오."));
        return;
    }
    if (FindOrgNode(term))
        return;
    if (!Msg::askYesNo(QStringLiteral("'") + term + QStringLiteral("'이(가) 검색되지 않았습니다.") + QStringLiteral("\r\r")
                           + QStringLiteral("처음부터 찾으시겠습니까?"),
                       Msg::Kind::Information))
        return;
    // FindOrgNode starts after the highlighted node, so the highlight is removed to make it start
    // at the top. If this second pass finds nothing either, the tree stays without a highlight.
    tvOrgList->clearSelection();
    tvOrgList->setCurrentItem(nullptr);
    if (!FindOrgNode(term))
        Msg::show(QStringLiteral("검색된 자료가 없습니다."));
}

OrgNodeDialog* OrgTreeForm::makeDialog(OrgNodeDialog::Mode mode)
{
    // Returns a plain pointer, which runDialog puts into a unique_ptr at once.
    return new OrgNodeDialog(mode, this);
}

void OrgTreeForm::runDialog(OrgNodeDialog::Mode mode, const QString& code, const QString& name)
{
    // One dialog at a time: a request while another is open does nothing.
    if (m_dialog)
        return;
    // The dialog is a child of the form, but is deleted here as soon as it has closed, and also
    // when an exception leaves this function.
    std::unique_ptr<OrgNodeDialog> dialog(makeDialog(mode));
    m_dialog = dialog.get();
    if (mode == OrgNodeDialog::Rename) {
        dialog->edCode->setText(code);
        dialog->edName->setText(name);
    }
    dialog->edCode->setFocus();
    // The dialog's save button calls AddOrgNode or RenameOrgNode while this call is still running,
    // so they act on the node that is highlighted at that moment.
    execModal(dialog.get());
}

void OrgTreeForm::treeMouseDown(const QPoint& at)
{
    // The press is seen before the tree handles it, so the boxes are filled from the item under
    // the pointer and not from the selection, which may still be the old one.
    if (QTreeWidgetItem* item = tvOrgList->itemAt(at)) {
        QString code, name;
        GetNodeCodeName(item, code, name);
        edCatCode->setText(code);
        edCatName->setText(name);
        return;
    }
    // Clearing the choice is how a level-1 node is added.
    tvOrgList->clearSelection();
    tvOrgList->setCurrentItem(nullptr);
    edCatCode->clear();
    edCatName->clear();
}

bool OrgTreeForm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == tvOrgList->viewport() && e->type() == QEvent::MouseButtonPress) {
        // The position is relative to the viewport, which is what itemAt expects.
        const QPoint at = static_cast<QMouseEvent*>(e)->position().toPoint();
        treeMouseDown(at);
        // A press on empty space ends here, so the tree cannot act on it after the choice was
        // cleared. A press on an item goes on, and the tree selects it as usual.
        if (!tvOrgList->itemAt(at))
            return true;
    }
    return ChildForm::eventFilter(watched, e);
}

void OrgTreeForm::closeEvent(QCloseEvent* e)
{
    ClearOrgTree();
    ChildForm::closeEvent(e);
}
