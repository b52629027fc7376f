#pragma once
#include <QLatin1String>
#include <QList>
#include <QString>
#include <cstddef>

// What a store announces after its commit and a screen refreshes on
// (ChangeBus): one of the tables below. A topic is a value of its own, so a
// store cannot announce a free string and a list cannot listen for a
// misspelt one; the names are written once, here.
class ChangeTopic {
public:
    // Only a literal makes a topic: the names below, and a test's own table.
    template <std::size_t N>
    explicit constexpr ChangeTopic(const char (&name)[N]) : m_name(name, N - 1) {}

    constexpr QLatin1String name() const { return m_name; }
    QString toString() const { return QString(m_name); }
    // Table names are compared without regard to case, as the database does.
    bool is(const QString& table) const { return table.compare(m_name, Qt::CaseInsensitive) == 0; }
    friend bool operator==(ChangeTopic a, ChangeTopic b) { return a.is(QString(b.m_name)); }

private:
    QLatin1String m_name;
};

using ChangeTopics = QList<ChangeTopic>;

namespace Topic {
inline constexpr ChangeTopic UserData("UserData");
inline constexpr ChangeTopic Cust("cust");
inline constexpr ChangeTopic CustCp("cust_cp");
inline constexpr ChangeTopic CustOrg("cust_org");
inline constexpr ChangeTopic Emp("emp");
inline constexpr ChangeTopic EmpLog("emp_log");
inline constexpr ChangeTopic EmpOrg("emp_org");
inline constexpr ChangeTopic Prod("prod1");
inline constexpr ChangeTopic ProdOrg("prod_org");
inline constexpr ChangeTopic ProdUnit("prod_unit");
inline constexpr ChangeTopic ProdPrice("ProdPrice");
inline constexpr ChangeTopic ProdPrice2("ProdPrice2");
inline constexpr ChangeTopic ProdPriceName("ProdPriceName");
inline constexpr ChangeTopic StockBook("StockBook");
inline constexpr ChangeTopic CollectBook("CollectBook");
inline constexpr ChangeTopic TransSale("TransSale1");
inline constexpr ChangeTopic TransPurc("TransPurc1");
inline constexpr ChangeTopic Estim("Estim1");
inline constexpr ChangeTopic POrder("POrder1");
inline constexpr ChangeTopic TaxSale("taxSale1");
inline constexpr ChangeTopic TaxFreeSale("taxFreeSale1");
inline constexpr ChangeTopic TaxPurc("taxPurc1");
inline constexpr ChangeTopic TaxFreePurc("taxFreePurc1");
inline constexpr ChangeTopic SendMsg("SendMsg1");
// The pay book.
inline constexpr ChangeTopic PayBookItem("PayBookItem");
inline constexpr ChangeTopic PayRate("PayRate");
inline constexpr ChangeTopic PayBook1("PayBook1");   // a slip saved or deleted
}
