#pragma once
#include "documents/PartyPanels.h"
#include "documents/StatementOutcome.h"
#include "documents/TradeDocumentForm.h"

#include <type_traits>

class MaskEdit;
class QKeyEvent;
class QLabel;
struct TradeStatementHead;

// What the sales and purchase statement screens share above the trade
// document: the header's boxes (date, memo, the two parties, staff and
// warehouse), the totals both sides show, the tool bar's common buttons, and
// the header's behaviour: the company, warehouse, contact and staff choices,
// the keys of the party and warehouse boxes, and what a refused or failed
// save says. Each side's form makes the widgets in its own layout, binds the
// header to its statement with bindHead and keeps its own rules.
class TradeStatementForm : public TradeDocumentForm {
    Q_OBJECT
public:
    TradeStatementForm(DocMode mode, TradeSide side, const LineGridLayout& lines, const QString& callerCode,
                       QWidget* parent = nullptr);
    ~TradeStatementForm() override;

    MaskEdit* dpTransDate = nullptr;
    QLineEdit* edMemo = nullptr;
    // Own company, read-only.
    QLineEdit* edHQPK = nullptr;
    MaskEdit* meHQEin = nullptr;
    QLineEdit *edHQEin2 = nullptr, *edHQCName = nullptr, *edHQCeo = nullptr, *edHQAddr = nullptr, *edHQBiz = nullptr,
              *edHQBCat = nullptr, *edHQPn = nullptr, *edHQFax = nullptr;
    QPushButton* sbCallHQ = nullptr;   // refreshes the panel from the company's record (hidden unless a screen shows it)
    // The other party.
    QLineEdit* edCustPK = nullptr;
    MaskEdit* meCustEin = nullptr;
    QLineEdit *edCustEin2 = nullptr, *edCustCName = nullptr, *edCustCeo = nullptr, *edCustAddr = nullptr,
              *edCustBiz = nullptr, *edCustBCat = nullptr;
    QComboBox* coCustCpName = nullptr;
    QLineEdit *edCustCpPn = nullptr, *edCustCat1 = nullptr, *edCustEmail1 = nullptr;
    QPushButton* sbCallCust = nullptr;
    // Department (tcEmpOrg) and employee (coEmpList).
    QLineEdit *edEmpPn = nullptr, *edEmpMail = nullptr, *edEmoPK = nullptr, *edEmpPK = nullptr;
    // Shipping or receiving.
    MaskEdit* dpShipDate = nullptr;
    QComboBox* coWareHouse = nullptr;
    QLineEdit *edHQ2PK = nullptr, *edCustAddr2 = nullptr, *edCustZip = nullptr;
    QPushButton* sbInfo2 = nullptr;
    // Tool bar buttons both sides have; each screen captions, shows and wires its own.
    QPushButton *sbIns = nullptr, *sbDel = nullptr, *sbAdd = nullptr, *sbExit = nullptr;
    QLabel* laAdd = nullptr;
    // Totals.
    QLineEdit *edSupply = nullptr, *edTax = nullptr, *edDiscount = nullptr, *edTotal = nullptr,
              *edReceivable = nullptr, *edSum = nullptr;

    // The own company's panel from its record.
    void ShowHQ1();
    // The warehouse list.
    void ShowHQ2();
    void ShowEmpOrgList();
    void sbCallCustClick();
    // The window 100 pixels right of and below `opener`'s, kept inside the work area.
    void placeBeside(QWidget* opener);

protected:
    // The header's boxes bound to `head`, the statement the form holds; their
    // events wired and their keys watched. Called once the widgets are made.
    void bindHead(TradeStatementHead& head);
    // After the side's own bindings: 전잔금 and 총합계 shown empty while the
    // balance could not be read; a 전잔금 typed over it (purchases) counts as read.
    void bindUnreadBalance();
    // The previous balance into the statement as `read` gives it (none: no
    // customer, left as it was). One past the money type leaves the statement
    // unread, said once until a balance is read again.
    void takeBalance(const std::function<std::optional<Money>()>& read);
    // The keys of the header's boxes both sides treat alike (the party number,
    // the ship date, the warehouse list); true when the key was taken.
    bool headKey(QObject* watched, QKeyEvent* k);
    // Shows what a save that stored nothing has to say about `outcome` (gone,
    // or changed elsewhere); true when it was Saved. Refusals are the side's.
    bool outcomeShown(TradeStatementStore::Outcome outcome);
    // Runs `store`; a database error is shown as a failed save and gives false.
    bool runStore(const std::function<void()>& store);
    // "삭제" on a loaded statement (its key in edPK): `stored` says first
    // whether it is still as loaded (Saved), Changed or NotFound; only then
    // asks, then removes it through `remove`. NotAsked: nothing loaded, the
    // user said no, or the first read failed (shown). Failed: a database error,
    // shown; `failed` ran with the key and the screen closed. Kept: changed
    // elsewhere since it was loaded, said, and the screen keeps it. Done:
    // removed, or already gone (said).
    enum class Removal { NotAsked, Failed, Kept, Done };
    Removal removeLoaded(const std::function<TradeStatementStore::Outcome(const QString& key)>& stored,
                         const std::function<TradeStatementStore::Outcome(const QString& key)>& remove,
                         const std::function<void(const QString& key)>& failed = {});
    // What `stored` above answers, from the stored version read now.
    static TradeStatementStore::Outcome standing(const QByteArray& now, const QByteArray& loaded);

    // `f` run on the statement between taking the screen's values and showing them again.
    template <class F>
    auto withValues(F f)
    {
        takeValues();
        if constexpr (std::is_void_v<decltype(f())>) {
            f();
            showValues();
        } else {
            auto r = f();
            showValues();
            return r;
        }
    }
    // The chosen party into the statement: its number, name, head and address;
    // unless `quick` (the quick add's few fields) also its branch, business,
    // contact phone and staff keys, no contact chosen.
    void takeParty(const CustomerChoice& c, bool quick);
    // A new statement: no key, no lines, the contact, staff and warehouse lists empty.
    void clearForNew();

    virtual void coWareHouseChange() = 0;
    void coCustCpNameChange();
    void SelEmp();
    void coEmpListChange();
    void ShowEmpInfo();

    WarehousePanel m_warehouse;

private:
    TradeStatementHead* m_head = nullptr;
};
