#pragma once
#include "documents/LetterParties.h"
#include "documents/PartyPanels.h"
#include "documents/TradeDocumentForm.h"

#include "data/DbError.h"
#include "shell/DbErrorMessage.h"

#include <optional>
#include <type_traits>

// The letters among the trade documents (an estimate, a purchase order): the
// own company with its contact person in charge until a department and member
// are chosen, worked by the routines below under the names the screens use.
class LetterForm : public TradeDocumentForm, public HasFindEmpInfo {
    Q_OBJECT
public:
    using TradeDocumentForm::TradeDocumentForm;

    // The addressee's boxes (made by the screen, which lays them out) and the
    // own company's block with the person in charge (companyBlock).
    QLineEdit *edCustPK = nullptr, *edCustCName = nullptr, *edCustCpName = nullptr, *edCustContact = nullptr;
    QPushButton *sbCallCust = nullptr, *sbHQ = nullptr;
    QLineEdit* edHQPK = nullptr;
    MaskEdit* meHQEin = nullptr;
    QLineEdit *edHQCName = nullptr, *edHQCeo = nullptr;
    QLineEdit *edEmoPK = nullptr, *edEmpPK = nullptr, *edEmpPn = nullptr, *edEmpMail = nullptr;

    // The department tree, every node open.
    void ShowEmpOrgList();
    // "sbHQ": the company again, no department or member chosen.
    void ShowHQ1Re();
    // A department chosen: its members listed, none chosen.
    void SelEmp();
    // A member chosen: their phones and mail.
    void coEmpListChange();
    void FindEmpInfo() override;
    // The addressee picker ("sbCallCust", Enter on an empty name).
    virtual void sbCallCustClick() = 0;

protected:
    // The addressee's boxes and its picker and quick-add buttons, for the
    // screen to lay out; the name is typed, or comes from the picker only.
    void makeAddressee(bool nameTyped);
    // The own company and the person in charge under `caption`: number, name,
    // head, department, member, phone and mail, with "sbHQ" to read them again.
    QGroupBox* companyBlock(const QString& caption);
    // Binds the parties' boxes to `p` and works the party and staff widgets
    // by the routines above.
    void bindParties(LetterParties& p);
    // Enter on the addressee's name: the picker while it is empty, else the
    // attention line; the member list takes no typing.
    bool eventFilter(QObject* watched, QEvent* e) override;
    // Where the letter's value keeps its company snapshot.
    virtual CompanyFields companyFields() = 0;
    // The company row into the snapshot and its contact person; false without a row.
    bool fillCompany();

    // Runs a store's save; a database error is shown with `failed` (nothing
    // was stored, the screen keeps what was typed) and gives none.
    template <class Save>
    auto stored(Save save, const QString& failed) -> std::optional<decltype(save())>
    {
        try {
            return save();
        } catch (const DbError& e) {
            showDbError(failed, e);
            return std::nullopt;
        }
    }

    // Runs a rule on the value: the widgets are taken first and shown after.
    template <class Rule>
    auto withValues(Rule rule) -> decltype(rule())
    {
        takeValues();
        if constexpr (std::is_void_v<decltype(rule())>) {
            rule();
            showValues();
        } else {
            auto result = rule();
            showValues();
            return result;
        }
    }
};
