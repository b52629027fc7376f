/*
 * A combo box whose own list holds a single entry, used only to display the text of the node
 * selected in a tree inside a separate popup. A change of selection, by the user or by
 * setSelectedItem, refreshes that text and emits selectedItemChanged. Choosing the same node again
 * changes no selection, so the node pressed and the node selected at opening are remembered, and
 * chosenAgain is emitted from them.
 */
#include "ui/TreeComboBox.h"

#include <utility>

#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

TreeComboBox::TreeComboBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
    // The box shows one entry, the chosen node's text; its own list is never opened.
    addItem(QString());
    setCurrentIndex(-1);

    m_popup = new QFrame(this, Qt::Popup);
    m_popup->setFrameShape(QFrame::StyledPanel);
    m_tree = new QTreeWidget(m_popup);
    m_tree->setObjectName(QStringLiteral("tree"));
    m_tree->setHeaderHidden(true);
    m_tree->setColumnCount(1);
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A long name widens its column and the drop-down scrolls sideways to it.
    m_tree->header()->setStretchLastSection(false);
    m_tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    m_tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    auto* l = new QVBoxLayout(m_popup);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_tree);
    // Mouse presses arrive at the viewport but keys at the tree itself, so both are watched.
    m_tree->viewport()->installEventFilter(this);
    m_tree->installEventFilter(this);

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        showChosenText();
        emit selectedItemChanged(selectedItem());
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        if (!item)
            return;
        hidePopup();
        // The mark is cleared as it is read, so one press gives at most one chosenAgain.
        if (std::exchange(m_pressedOnChosen, nullptr) == item)
            emit chosenAgain(item);
    });
    connect(m_tree, &QTreeWidget::itemChanged, this, [this] { showChosenText(); });
    // Emptying the tree removes the chosen node with it.
    connect(m_tree->model(), &QAbstractItemModel::modelReset, this, [this] { showChosenText(); });
    connect(m_tree->model(), &QAbstractItemModel::rowsRemoved, this, [this] { showChosenText(); });
}

TreeComboBox::~TreeComboBox()
{
    // The tree empties itself as it goes; by then there is no box to show it.
    m_tree->disconnect(this);
    m_tree->model()->disconnect(this);
    // Deleted here because the base destructor would get to it only after this class's own members
    // are gone.
    delete m_popup;
}

QTreeWidgetItem* TreeComboBox::selectedItem() const
{
    const QList<QTreeWidgetItem*> chosen = m_tree->selectedItems();
    return chosen.isEmpty() ? nullptr : chosen.first();
}

void TreeComboBox::setSelectedItem(QTreeWidgetItem* item)
{
    if (item) {
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    } else {
        m_tree->clearSelection();
        m_tree->setCurrentItem(nullptr);
        m_tree->scrollToTop();
    }
    // Needed although the selection signal does the same: choosing the node already selected sends
    // no signal, and a text set by showText would stay.
    showChosenText();
}

void TreeComboBox::showText(const QString& text)
{
    setItemText(0, text);
    setCurrentIndex(text.isEmpty() ? -1 : 0);
}

void TreeComboBox::setDropDownSize(int width, int height)
{
    m_dropDown = QSize(width, height);
}

void TreeComboBox::showChosenText()
{
    const QTreeWidgetItem* item = selectedItem();
    showText(item ? item->text(0) : QString());
}

bool TreeComboBox::isPopupVisible() const
{
    return m_popup->isVisible();
}

void TreeComboBox::showPopup()
{
    const int width = qMax(m_dropDown.width(), this->width());
    QPoint at = mapToGlobal(QPoint(0, height()));
    if (const QScreen* s = screen()) {
        const QRect room = s->availableGeometry();
        // Opens above the box when there is no room below. With the box from 876 to 900, a height
        // of 200 and the screen ending at 1050, 1100 is too low, so the tree starts at 676.
        if (at.y() + m_dropDown.height() > room.bottom())
            at.setY(mapToGlobal(QPoint(0, 0)).y() - m_dropDown.height());
        // The inner qMax keeps the upper bound from falling below the left edge when the drop-down
        // is wider than the screen, as qBound needs its bounds in order.
        at.setX(qBound(room.left(), at.x(), qMax(room.left(), room.right() - width)));
    }
    m_popup->setGeometry(QRect(at, QSize(width, m_dropDown.height())));
    m_openedWith = selectedItem();
    m_popup->show();
    m_tree->setFocus();
    if (QTreeWidgetItem* item = selectedItem())
        m_tree->scrollToItem(item);
}

void TreeComboBox::hidePopup()
{
    m_popup->hide();
}

bool TreeComboBox::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == m_tree->viewport() && e->type() == QEvent::MouseButtonPress) {
        const auto* me = static_cast<QMouseEvent*>(e);
        QTreeWidgetItem* item = m_tree->itemAt(me->position().toPoint());
        // The filter runs before the tree handles the press, so selectedItem is still the earlier
        // choice. After the click it would already be the new one.
        m_pressedOnChosen = item && item == selectedItem() ? item : nullptr;
        emit treeMouseDown(item);
        if (!item) {
            setSelectedItem(nullptr);
            return true;
        }
    } else if (watched == m_tree && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        // The arrow keys change the choice at once while the tree is open. Escape therefore only
        // closes it and does not bring back the earlier node.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            hidePopup();
            setFocus();
            // Enter on the node the box shows chooses it again.
            QTreeWidgetItem* item = selectedItem();
            if (key != Qt::Key_Escape && item && item == m_openedWith)
                emit chosenAgain(item);
            return true;
        }
    }
    return QComboBox::eventFilter(watched, e);
}

void TreeComboBox::keyPressEvent(QKeyEvent* e)
{
    const bool altDown = e->key() == Qt::Key_Down && (e->modifiers() & Qt::AltModifier);
    if (e->key() == Qt::Key_F4 || e->key() == Qt::Key_Space || altDown) {
        showPopup();
        return;
    }
    // The box's own one-entry list is not stepped through.
    QWidget::keyPressEvent(e);
}

void TreeComboBox::wheelEvent(QWheelEvent* e)
{
    // Skips the combo box's own handling, which would step through entries; the wheel is left to
    // the parent, such as a scrolling form.
    QWidget::wheelEvent(e);
}
