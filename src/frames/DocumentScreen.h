#pragma once
#include "core/Money.h"
#include "ui/ChildForm.h"
#include "frames/LineGrid.h"

#include <QVector>
#include <functional>

class FieldChain;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

// The screens of a document with lines: statements, returns, estimates,
// orders, invoices and amendments. A screen declares its line grid's columns
// and builds its header and totals widgets into the base's areas; the base
// gives the hidden key box, the modes, the grid with its keys and line buttons,
// and the binding of the totals to the screen's plain value.
//
//   class TfrmTransSaleAdd : public DocumentScreen, public ProductLineTarget {
//       SaleStatement m_s;
//   public:
//       TfrmTransSaleAdd() : DocumentScreen(DocMode::Entry, saleLineLayout()) {
//           setObjectName("frmTransSaleAdd");
//           addButton("sbIns", "저장"); ... addExitButton();
//           headerArea()->addWidget(...customer panel...);
//           addVatBox("부가세 계산", &m_s.vatOn);
//           edSupply = amountBox("edSupply");
//           bindAmount(edSupply, &m_s.supply);
//           bindAmount(edDiscount = amountBox("edDiscount"), &m_s.discount, Typing::Typed);
//           totalsArea()->addWidget(...);
//       }
//       EnterMove lineEnter(int row, int col, EnterMove planned) override { ... ProcPrice ... }
//       void fieldChanged(QWidget* w) override { ProcSum(m_s); showValues(); }
//       void loadDocument(const QString& key) override { ... }   // change and view screens
//       void setProductLine(int row, Sheet, const ProductChoice& p) override {
//           writeProductLine(*stList, row, p, LinePrice::Sale);
//       }
//   };
enum class DocMode {
    Entry,      // a new document; edPK holds nothing until it is saved
    Change,     // a stored document, loaded by writing its key into edPK
    View,       // the same, read-only: nothing can be typed, picked or deleted
};

class DocumentScreen : public ChildForm, public LineGridHooks {
    Q_OBJECT
public:
    DocumentScreen(DocMode mode, const LineGridLayout& lines, QWidget* parent = nullptr);
    ~DocumentScreen() override;

    DocMode mode() const { return m_mode; }
    // An entry screen that kept its saved document starts a new one: 입력
    // means a new document, and a saved one is changed on its change screen.
    // Input typed since the save is asked about first.
    void askedAgain() override;
    bool isReadOnly() const { return m_mode == DocMode::View; }

    // The document's key, never shown. On the change and view screens writing
    // a key into it loads that document (loadDocument); writing the key it
    // already holds loads nothing. The entry screen keeps its new key there.
    QLineEdit* edPK;
    LineGrid* stList;
    QPushButton* sbCallProd;   // "상품": the product picker for the current line
    QPushButton* sbProdAdd;    // "추가 [F2]": the quick product add for the last line
    QPushButton* sbDelLine;    // "선택행 삭제"
    QLabel* laList;            // "r / n" of the current line while it holds a product
    QCheckBox* chVAT = nullptr;

    // ---- Declaring (in the screen's constructor)

    QPushButton* addButton(const char* name, const QString& caption);
    void addToolStretch();
    QPushButton* addExitButton();   // sbExit "종료": closes the screen
    QVBoxLayout* headerArea() const { return m_header; }
    QHBoxLayout* lineBar() const { return m_lineBar; }   // beside the line buttons
    QBoxLayout* totalsArea() const { return m_totals; }
    FieldChain* fieldKeys() const { return m_keys; }     // Enter, Down and Up through the fields

    // The VAT box of the grid ("부가세 계산"), checked at start, bound to `on`.
    QCheckBox* addVatBox(const QString& caption, bool* on);

    // ---- Binding widgets to the screen's plain value

    enum class Typing { Shown, Typed };
    // What the user may type into an amount box, separators included, the sign not.
    static constexpr int kTypedAmountChars = 14;
    // A right-aligned amount box (an AmountBox), read-only unless typed into
    // (then it takes an amount's keys, grouped as typed).
    QLineEdit* amountBox(const char* name, Typing typing = Typing::Shown);
    // box: one made by amountBox.
    void bindAmount(QLineEdit* box, Money* field, Typing typing = Typing::Shown);
    void bindCheck(QCheckBox* box, bool* field);
    void bindText(QLineEdit* box, QString* field);       // a MaskEdit binds its masked text
    void bindChoice(QComboBox* box, QString* field);     // the combo's text
    // Any other widget: how the field is shown and how it is taken back.
    void bind(QWidget* w, std::function<void()> show, std::function<void()> take);
    // Fields into the widgets, and what the user may change back into the fields.
    // Taking throws ConvertError for a typed amount that is no number.
    void showValues();
    void takeValues();

    // ---- Lines

    void sbCallProdClick();
    void sbProdAddClick();
    void sbDelLineClick();
    // The cursor into the grid: the current line (the first one at least) at its first column.
    void focusLines();

    // The standard refusal of typing into the product columns.
    static QString productTypingMessage();

protected:
    // Loads the document whose key was written into edPK (change and view screens).
    virtual void loadDocument(const QString& key) {}
    // An entry screen that stays open after saving: empties itself for a new document.
    virtual void startNewDocument() {}
    // The user changed a bound widget; its field already holds the new value.
    virtual void fieldChanged(QWidget* w) {}
    // "추가 [F2]": open the quick product add for line `row`.
    virtual void quickAddProduct(int row) {}

    // The grid's hooks the base answers; the screen overrides the others.
    void productTypingRefused(int row, int col) override;
    void quickAddKey() override { sbProdAddClick(); }

    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    struct Binding {
        QWidget* widget;
        std::function<void()> show, take;
        bool typed;
    };
    void applyMode();
    void edPKChange();
    void updatePosition();
    void changedBy(QWidget* w);

    DocMode m_mode;
    QHBoxLayout* m_tools;
    QVBoxLayout* m_header;
    QHBoxLayout* m_lineBar;
    QBoxLayout* m_totals;
    QWidget* m_headerBox;
    QWidget* m_lineBox;
    QWidget* m_totalsBox;
    FieldChain* m_keys;
    QVector<Binding> m_bindings;
    bool m_modeApplied = false;
};
