#pragma once
#include <QComboBox>

class QFrame;
class QTreeWidget;
class QTreeWidgetItem;

// A drop-down whose list is a tree (the screens' tree combo boxes, such as
// tcOrgList). The tree is an ordinary QTreeWidget that the screen fills; the
// chosen node is the tree's selected item and the box shows its text. Typing
// does nothing; Enter, Up and Down are left to the screen's field chain.
class TreeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TreeComboBox(QWidget* parent = nullptr);
    ~TreeComboBox() override;

    QTreeWidget* tree() const { return m_tree; }
    // The chosen node, or nullptr.
    QTreeWidgetItem* selectedItem() const;
    // Chooses item; nullptr chooses none: nothing selected, an empty text and
    // the tree scrolled to the top.
    void setSelectedItem(QTreeWidgetItem* item);
    // Shows text as the box's text, the chosen node (if any) kept: a name
    // stored with a document, which the node may no longer carry.
    void showText(const QString& text);
    // The size of the drop-down tree.
    void setDropDownSize(int width, int height);

    void showPopup() override;
    void hidePopup() override;
    bool isPopupVisible() const;

signals:
    void selectedItemChanged(QTreeWidgetItem* item);
    // The mouse went down in the drop-down tree: on item, or (nullptr) beside
    // every item, which also clears the choice.
    void treeMouseDown(QTreeWidgetItem* item);
    // The user chose in the drop-down the node already chosen (a click or
    // Enter): no change, yet a choice the screen may act on.
    void chosenAgain(QTreeWidgetItem* item);

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    void showChosenText();

    QFrame* m_popup;
    QTreeWidget* m_tree;
    QSize m_dropDown{220, 200};
    QTreeWidgetItem* m_pressedOnChosen = nullptr;
    QTreeWidgetItem* m_openedWith = nullptr;
};
