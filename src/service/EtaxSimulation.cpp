// The simulation's electronic invoices: ids, registration, the XML of the national
// e-tax invoice standard, the signed submission and the notices that follow it.
#include "core/ServiceText.h"
#include "core/DateRoutines.h"
#include "service/CertToolkit.h"
#include "service/ServiceSimulation.h"

#include "platform/AnsiFile.h"
#include "platform/AppPaths.h"
#include "platform/PrivateFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QThread>
#include <QRegularExpression>
#include <QSettings>
#include <QXmlStreamWriter>
#include <optional>

namespace {

// One INI file holds the document table, the number counters and the list of sent mails. Each
// helper opens its own QSettings on this path, so they pass state to each other through the file,
// not through members.
QString etaxPath()
{
    return AppPaths::file(QStringLiteral("Service\\etax.ini"));
}

using Doc = ServiceSimulation::EtaxDoc;

// Reads through the caller's open QSettings, so a read, change and write all work on one object.
// Without a stored array the count is 0 and the list comes back empty; a key missing from an entry
// reads as an empty string.
QList<Doc> readDocs(QSettings& s)
{
    QList<Doc> docs;
    const int n = s.beginReadArray(QStringLiteral("Docs"));
    for (int i = 0; i < n; ++i) {
        s.setArrayIndex(i);
        Doc d;
        d.docId = s.value(QStringLiteral("DocId")).toString();
        d.issueId = s.value(QStringLiteral("IssueId")).toString();
        d.issueDate = s.value(QStringLiteral("IssueDate")).toString();
        d.ein = s.value(QStringLiteral("Ein")).toString();
        d.login = s.value(QStringLiteral("Login")).toString();
        d.kind = s.value(QStringLiteral("Kind")).toString();
        // An entry without a stored stage reads as 0, which means the id was given out but no code
        // is registered for it yet.
        d.stage = s.value(QStringLiteral("Stage")).toInt();
        d.payload = s.value(QStringLiteral("Payload")).toString();
        d.xmlPath = s.value(QStringLiteral("Xml")).toString();
        d.onLine = s.value(QStringLiteral("OnLine")).toString();
        docs << d;
    }
    s.endArray();
    return docs;
}

void writeDocs(QSettings& s, const QList<Doc>& docs)
{
    // The old array goes first, so that no numbered entry of it can stay behind beneath the new
    // one.
    s.remove(QStringLiteral("Docs"));
    s.beginWriteArray(QStringLiteral("Docs"), int(docs.size()));
    for (int i = 0; i < docs.size(); ++i) {
        s.setArrayIndex(i);
        const Doc& d = docs.at(i);
        s.setValue(QStringLiteral("DocId"), d.docId);
        s.setValue(QStringLiteral("IssueId"), d.issueId);
        s.setValue(QStringLiteral("IssueDate"), d.issueDate);
        s.setValue(QStringLiteral("Ein"), d.ein);
        s.setValue(QStringLiteral("Login"), d.login);
        s.setValue(QStringLiteral("Kind"), d.kind);
        s.setValue(QStringLiteral("Stage"), d.stage);
        s.setValue(QStringLiteral("Payload"), d.payload);
        s.setValue(QStringLiteral("Xml"), d.xmlPath);
        s.setValue(QStringLiteral("OnLine"), d.onLine);
    }
    s.endArray();
}

QList<Doc> loadDocs()
{
    QSettings s(etaxPath(), QSettings::IniFormat);
    return readDocs(s);
}

// Replaces the entry with the same document id or appends a new one. showIdImpl stores fresh ids
// this way; later changes of stage, payload or line go through changeDoc, which checks and writes
// under its lock.
void saveDoc(const Doc& doc)
{
    PrivateFile::keep(etaxPath());
    QSettings s(etaxPath(), QSettings::IniFormat);
    QList<Doc> docs = readDocs(s);
    bool replaced = false;
    for (Doc& d : docs)
        if (d.docId == doc.docId) {
            d = doc;
            replaced = true;
        }
    if (!replaced)
        docs << doc;
    writeDocs(s, docs);
    s.sync();
}

// A document's state changed only as `change` finds it, every program on the
// service at once: a withdrawal and a submission that meet are taken one
// after the other, as the service takes them. `change` returns whether it
// changed the document; false when none has the id.
bool changeDoc(const QString& docId, const std::function<bool(Doc&)>& change)
{
    PrivateFile::keep(etaxPath());
    // The lock covers the whole read, decide and write. `change` must not call changeDoc itself:
    // the lock is still held while it runs, and a second QLockFile on the same name would wait for
    // it.
    QLockFile lock(etaxPath() + QStringLiteral(".docs"));
    if (!lock.lock())
        return false;
    // Opened only after the lock is held, so the list includes what the previous holder wrote.
    // Being declared after the lock, it is also destroyed before the lock is released.
    QSettings s(etaxPath(), QSettings::IniFormat);
    QList<Doc> docs = readDocs(s);
    for (Doc& d : docs)
        if (!docId.isEmpty() && d.docId == docId) {
            // A refusal writes nothing: `d` belongs to the local list, so whatever the callback
            // did to it before returning false is dropped.
            if (!change(d))
                return false;
            writeDocs(s, docs);
            s.sync();
            return true;
        }
    return false;
}

// Gives a copy taken without the lock, so its stage may be out of date by the time the caller acts
// on it. Whoever changes the document must test the stage again inside changeDoc. An empty id
// finds nothing.
std::optional<Doc> findDoc(const QString& docId)
{
    for (const Doc& d : loadDocs())
        if (!docId.isEmpty() && d.docId == docId)
            return d;
    return std::nullopt;
}

int nextNumber(const QString& key)
{
    PrivateFile::keep(etaxPath());
    QSettings s(etaxPath(), QSettings::IniFormat);
    // A key not stored yet counts as 0, so the first number is 1. The new value is written before
    // it is returned, so a number is used up even when its document goes no further.
    const int n = s.value(key, 0).toInt() + 1;
    s.setValue(key, n);
    s.sync();
    return n;
}

void appendList(const QString& key, const QString& value)
{
    PrivateFile::keep(etaxPath());
    QSettings s(etaxPath(), QSettings::IniFormat);
    QStringList l = s.value(key).toStringList();
    l << value;
    s.setValue(key, l);
    s.sync();
}

bool allDigits(const QString& s, int size)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+$"));
    return s.size() == size && re.match(s).hasMatch();
}

// The values of a "tax_re=" payload by key; false when a key is missing or out of order.
bool parsePayload(const QString& payload, const QString& login, bool taxFree, QMap<int, QString>& values)
{
    // The login has to be followed directly by the first key. If the payload names a longer login
    // that merely begins with this one, the extra characters stand where "_n1=" is expected and
    // the first round of the loop fails.
    const QString head = QStringLiteral("tax_re=userid=") + login;
    if (!payload.startsWith(head))
        return false;
    QList<int> keys;
    // That makes 79 keys for a taxed invoice and 74 for a tax-free one, which ends at 75 and has
    // no key 43.
    for (int k = 1; k <= (taxFree ? 75 : 79); ++k)
        if (!(taxFree && k == 43))
            keys << k;
    // `pos` stands at the start of the key due next. In "_n1=5_n2=7" key 1 is found at offset 0
    // and its value starts at 4; "_n2=" is found at 5, so the value is "5" and `pos` moves to 5.
    // The last value runs to the end of the payload. On failure `values` keeps the keys read so
    // far, so callers must look at the result first.
    qsizetype pos = head.size();
    for (int i = 0; i < keys.size(); ++i) {
        const QString key = QStringLiteral("_n%1=").arg(keys[i]);
        if (payload.mid(pos, key.size()) != key)
            return false;
        pos += key.size();
        qsizetype end = payload.size();
        if (i + 1 < keys.size()) {
            end = payload.indexOf(QStringLiteral("_n%1=").arg(keys[i + 1]), pos);
            if (end < 0)
                return false;
        }
        // A repeated or additional key is caught here too: in "_n1=5_n1=6_n2=" the value of key 1
        // would be "5_n1=6", which contains the separator.
        const QString v = payload.mid(pos, end - pos);
        if (v.contains(QLatin1Char('_')))
            return false;   // an unescaped separator
        values.insert(keys[i], v);
        pos = end;
    }
    return true;
}

QString item(const QMap<int, QString>& items, int n)
{
    // An item that was not sent comes through as an empty string. Elements that must be left out
    // altogether, such as AmendmentStatusCode, are therefore guarded by items.contains before this
    // is called.
    return UnescapeFromService(items.value(n));
}

// The invoice in the layout of the national standard; lines joined by CR LF.
QString invoiceXml(bool taxFree, const Doc& doc, const QStringList& cp, const QMap<int, QString>& items)
{
    // The amounts arrive spread over boxes, eleven for the supply value and ten for the tax, and
    // are joined from left to right. An absent box adds nothing: with "5", "0", "0" in 31 to 33
    // and no others, the supply value is "500".
    QString supply, tax;
    for (int i = 23; i <= 33; ++i)
        supply += items.value(i);
    if (!taxFree)
        for (int i = 34; i <= 43; ++i)
            tax += items.value(i);
    QString text;
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("TaxInvoice"));
    w.writeDefaultNamespace(QStringLiteral("urn:kr:or:kec:standard:Tax:ReusableAggregateBusinessInformationEntitySchemaModule:1:0"));
    w.writeStartElement(QStringLiteral("ExchangedDocument"));
    w.writeTextElement(QStringLiteral("IssueDateTime"), item(items, 88) + QStringLiteral("000000"));
    w.writeStartElement(QStringLiteral("ReferencedDocument"));
    w.writeTextElement(QStringLiteral("ID"), doc.docId);
    w.writeEndElement();
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("TaxInvoiceDocument"));
    w.writeTextElement(QStringLiteral("IssueID"), doc.issueId);
    w.writeTextElement(QStringLiteral("TypeCode"), item(items, 83));
    w.writeTextElement(QStringLiteral("DescriptionText"), item(items, 44));
    w.writeTextElement(QStringLiteral("IssueDateTime"), item(items, 21));
    if (items.contains(86))
        w.writeTextElement(QStringLiteral("AmendmentStatusCode"), item(items, 86));
    w.writeTextElement(QStringLiteral("PurposeCode"), item(items, 82));
    if (items.contains(89))
        w.writeTextElement(QStringLiteral("OriginalIssueID"), item(items, 89));
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("TaxInvoiceTradeSettlement"));
    // `first` is the start of five consecutive items: name, person, address, type, classification.
    // For the invoicer these are 10 to 14 with its number in 9, for the invoicee 16 to 20 with its
    // number in 15. `ein2` is the optional registration id, and `cpFrom` the party's first place
    // in the contact list.
    auto party = [&](const char* tag, int ein, int first, int ein2, int cpFrom, bool invoicee) {
        w.writeStartElement(QLatin1String(tag));
        w.writeTextElement(QStringLiteral("ID"), item(items, ein));
        w.writeTextElement(QStringLiteral("TypeCode"), item(items, first + 3));
        w.writeTextElement(QStringLiteral("NameText"), item(items, first));
        w.writeTextElement(QStringLiteral("ClassificationCode"), item(items, first + 4));
        // SpecifiedOrganization appears only when it has something to hold: the registration id,
        // or for the invoicee item 87 alone. The invoicer never gets a BusinessTypeCode.
        if (items.contains(ein2)) {
            w.writeStartElement(QStringLiteral("SpecifiedOrganization"));
            w.writeTextElement(QStringLiteral("TaxRegistrationID"), item(items, ein2));
            if (invoicee && items.contains(87))
                w.writeTextElement(QStringLiteral("BusinessTypeCode"), item(items, 87));
            w.writeEndElement();
        } else if (invoicee && items.contains(87)) {
            w.writeStartElement(QStringLiteral("SpecifiedOrganization"));
            w.writeTextElement(QStringLiteral("BusinessTypeCode"), item(items, 87));
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("SpecifiedPerson"));
        w.writeTextElement(QStringLiteral("NameText"), item(items, first + 1));
        w.writeEndElement();
        // A contact takes four places in `cp`: department, mail, telephone, person. The invoicer
        // uses 0 to 3, the invoicee 4 to 7 and 8 to 11, which is why makeXmlImpl insists on
        // exactly 12 entries.
        for (int c = 0; c < (invoicee ? 2 : 1); ++c) {
            const int at = cpFrom + 4 * c;
            w.writeStartElement(invoicee ? (c == 0 ? QStringLiteral("PrimaryDefinedContact")
                                                   : QStringLiteral("SecondaryDefinedContact"))
                                         : QStringLiteral("DefinedContact"));
            w.writeTextElement(QStringLiteral("DepartmentNameText"), UnescapeFromService(cp.value(at)));
            w.writeTextElement(QStringLiteral("PersonNameText"), UnescapeFromService(cp.value(at + 3)));
            w.writeTextElement(QStringLiteral("TelephoneCommunication"), UnescapeFromService(cp.value(at + 2)));
            w.writeTextElement(QStringLiteral("URICommunication"), UnescapeFromService(cp.value(at + 1)));
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("SpecifiedAddress"));
        w.writeTextElement(QStringLiteral("LineOneText"), item(items, first + 2));
        w.writeEndElement();
        w.writeEndElement();
    };
    party("InvoicerParty", 9, 10, 84, 0, false);
    party("InvoiceeParty", 15, 16, 85, 4, true);
    const char* means[] = {"10", "20", "30", "40"};
    // Items 78 to 81 pair with the codes in `means` by position, so "5000" in item 80 is written
    // under code "30". An amount that is empty or "0" gets no element.
    for (int i = 0; i < 4; ++i) {
        const QString paid = item(items, 78 + i);
        if (paid.isEmpty() || paid == QLatin1String("0"))
            continue;
        w.writeStartElement(QStringLiteral("SpecifiedPaymentMeans"));
        w.writeTextElement(QStringLiteral("TypeCode"), QLatin1String(means[i]));
        w.writeTextElement(QStringLiteral("PaidAmount"), paid);
        w.writeEndElement();
    }
    w.writeStartElement(QStringLiteral("SpecifiedMonetarySummation"));
    w.writeTextElement(QStringLiteral("ChargeTotalAmount"), supply);
    if (!taxFree)
        w.writeTextElement(QStringLiteral("TaxTotalAmount"), tax);
    w.writeTextElement(QStringLiteral("GrandTotalAmount"), item(items, 77));
    w.writeEndElement();
    w.writeEndElement();   // settlement
    for (int l = 1; l <= 4; ++l) {
        const int i = 45 + 8 * (l - 1);
        if (!items.contains(i))
            continue;
        w.writeStartElement(QStringLiteral("TaxInvoiceTradeLineItem"));
        w.writeTextElement(QStringLiteral("SequenceNumeric"), QString::number(l));
        w.writeTextElement(QStringLiteral("DescriptionText"), item(items, i + 7));
        w.writeTextElement(QStringLiteral("InvoiceAmount"), item(items, i + 5));
        // Quantity and unit price may carry thousands separators, which are taken out: "1,200" is
        // written as "1200".
        w.writeTextElement(QStringLiteral("ChargeableUnitQuantity"), item(items, i + 3).remove(QLatin1Char(',')));
        w.writeTextElement(QStringLiteral("InformationText"), item(items, i + 2));
        w.writeTextElement(QStringLiteral("NameText"), item(items, i + 1));
        w.writeTextElement(QStringLiteral("PurchaseExpiryDateTime"), item(items, i));
        if (!taxFree) {
            w.writeStartElement(QStringLiteral("TotalTax"));
            w.writeTextElement(QStringLiteral("CalculatedAmount"), item(items, i + 6));
            w.writeEndElement();
        }
        w.writeStartElement(QStringLiteral("UnitPrice"));
        w.writeTextElement(QStringLiteral("UnitAmount"), item(items, i + 4).remove(QLatin1Char(',')));
        w.writeEndElement();
        w.writeEndElement();
    }
    w.writeEndElement();
    w.writeEndDocument();
    // The declaration names the file's code page (written into a QString, Qt names none).
    text.replace(QStringLiteral("<?xml version=\"1.0\"?>"), QStringLiteral("<?xml version=\"1.0\" encoding=\"CP949\"?>"));
    // Carriage returns are removed before line feeds are widened; otherwise a CR LF already in the
    // text would become CR CR LF.
    text.replace(QStringLiteral("\r"), QString());
    text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return text;
}

}

QList<ServiceSimulation::EtaxDoc> ServiceSimulation::etaxDocs() const
{
    return loadDocs();
}

QStringList ServiceSimulation::sentMessages() const
{
    QStringList list;
    // Nine fields joined by underscores, in a fixed order. A message without a reservation shows
    // "0" there, so that field is not left blank. The messages come from memory, unlike the mails
    // below, which are read from the INI file.
    for (const SentMessage& m : m_messages)
        list << QStringList{m.account, m.kind, m.reservation.isEmpty() ? QStringLiteral("0") : m.reservation, m.receiver,
                            m.sender, m.companyPhone, m.message, m.company, m.contact}
                    .join(QLatin1Char('_'));
    return list;
}

QStringList ServiceSimulation::sentMails() const
{
    QSettings s(etaxPath(), QSettings::IniFormat);
    return s.value(QStringLiteral("Sent/Mails")).toStringList();
}

qint16 ServiceSimulation::qvClearImpl()
{
    const QString name = QStringLiteral("QVClear");
    qint16 r;
    QString raw;
    if (takeInjection({name}, r, raw))
        return log(name, {}, r);
    // The contacts, the document's ids and the items gather in these members over several calls
    // until makeXmlImpl reads them. Without clearing, an optional item of the previous invoice
    // would turn up in the next one. An injected answer returns earlier and leaves them all as
    // they were.
    m_cpInfo.clear();
    m_codeDoc.clear();
    m_codeIssue.clear();
    m_items.clear();
    return log(name, {}, Ok);
}

qint16 ServiceSimulation::showIdImpl(bool taxFree, const QString& dateDigits, const QString& einDigits,
                                     const QString& memberCode, const QString& loginId, QString& raw)
{
    const QString name = taxFree ? QStringLiteral("ShowTFSId") : QStringLiteral("ShowTASId");
    const QString args = QStringList{dateDigits, einDigits, memberCode, loginId}.join(QStringLiteral(", "));
    qint16 r;
    if (takeInjection({name}, r, raw))
        return log(name, args, r);
    if (!allDigits(dateDigits, 8) || !allDigits(einDigits, 10) || memberCode.isEmpty() || loginId.isEmpty())
        return log(name, args, BadRequest);
    if (timedOut(name))
        return log(name, args, TimedOut);
    QString now;
    // The day comes from the first eight characters of the answer to request "31_". The caller's
    // `dateDigits` is checked for its form and logged, but does not enter the ids.
    answerRequest(QStringLiteral("31_"), now);
    const QString today = now.left(8);
    Doc d;
    // Padded to ten digits above an offset of 100000: the first document gets "0000100001".
    d.docId = QStringLiteral("%1").arg(nextNumber(QStringLiteral("Next/Doc")) + 100000, 10, 10, QLatin1Char('0'));
    // Always 24 characters when the day has eight: the day, "4100", then a counter of twelve
    // digits, starting with "000000000001". The counter runs on across days and is separate from
    // the document counter.
    d.issueId = today + QStringLiteral("4100") + QStringLiteral("%1").arg(nextNumber(QStringLiteral("Next/Issue")), 12, 10, QLatin1Char('0'));
    d.issueDate = today;
    d.ein = einDigits;
    d.login = loginId;
    d.kind = taxFree ? QStringLiteral("tf") : QStringLiteral("ts");
    saveDoc(d);
    raw = d.docId + QLatin1Char('_') + d.issueId + QLatin1Char('_') + d.issueDate + QLatin1Char('_');
    return log(name, args, Ok);
}

qint16 ServiceSimulation::showCodeImpl(bool taxFree, const QString& payload, QString& raw)
{
    const QString name = taxFree ? QStringLiteral("ShowTFSCode") : QStringLiteral("ShowTASCode");
    qint16 r;
    if (takeInjection({name}, r, raw))
        return log(name, payload, r);
    // The document id follows the login: find the document first, then read with its login.
    const qsizetype at = payload.indexOf(QStringLiteral("_n1="));
    // The id lies between the two markers. With "_n1=" at 20 and "_n2=" at 34, it is the ten
    // characters from 24. A missing "_n2=" gives -1, which is below `at` and is refused together
    // with a wrong order.
    const qsizetype end = payload.indexOf(QStringLiteral("_n2="));
    if (at < 0 || end < at)
        return log(name, payload, BadRequest);
    std::optional<Doc> doc = findDoc(payload.mid(at + 4, end - at - 4));
    // The payload has to fit the document in every respect: its kind, a stage below 2, the login
    // stored when the id was given out, and the issue id in key 2.
    QMap<int, QString> values;
    if (!doc || doc->kind != (taxFree ? QLatin1String("tf") : QLatin1String("ts")) || doc->stage >= 2
        || !parsePayload(payload, doc->login, taxFree, values) || values.value(2) != doc->issueId)
        return log(name, payload, BadRequest);
    // The time-out comes after the checks but before the change, so a registration that times out
    // leaves the document as it was and can be sent again.
    if (timedOut(name))
        return log(name, payload, TimedOut);
    // Withdrawn or taken meanwhile: nothing more is registered for it.
    if (!changeDoc(doc->docId, [&](Doc& d) {
            // The stage tested above came from a copy read without the lock, so it is tested again
            // here. A document already at stage 1 may be registered again; the new payload
            // replaces the old one.
            if (d.stage >= 2)
                return false;
            d.payload = payload;
            d.stage = 1;
            return true;
        }))
        return log(name, payload, BadRequest);
    raw = QStringLiteral("OK");
    return log(name, payload, Ok);
}

qint16 ServiceSimulation::showDocStateImpl(const QString& docId, QString& raw)
{
    const QString name = QStringLiteral("ShowDocState");
    // Runs before the lookup, so a change made to the stored document during this call already
    // shows in the answer.
    meanwhile(name);
    qint16 r;
    if (takeInjection({name}, r, raw))
        return log(name, docId, r);
    const std::optional<Doc> doc = findDoc(docId);
    if (!doc)
        return log(name, docId, NotFound);
    raw = doc->issueId + QLatin1Char('_') + doc->issueDate + QLatin1Char('_') + QString::number(doc->stage)
        + QLatin1Char('_');
    return log(name, docId, Ok);
}

qint16 ServiceSimulation::submitCpInfoImpl(const QStringList& contacts)
{
    const QString name = QStringLiteral("SubmitTASCpInfo");
    qint16 r;
    QString raw;
    if (takeInjection({name}, r, raw))
        return log(name, contacts.join(QStringLiteral(", ")), r);
    // The list is kept even when its length is wrong. The caller hears BadRequest now, and
    // makeXmlImpl refuses as well until a list of 12 replaces it.
    m_cpInfo = contacts;
    return log(name, contacts.join(QStringLiteral(", ")), contacts.size() == 12 ? Ok : BadRequest);
}

qint16 ServiceSimulation::submitCodeImpl(const QString& docId, const QString& issueId)
{
    const QString name = QStringLiteral("SubmitCode");
    qint16 r;
    QString raw;
    if (takeInjection({name}, r, raw))
        return log(name, docId + QStringLiteral(", ") + issueId, r);
    // The two ids are taken unchecked here; makeXmlImpl looks the document up and compares the
    // issue id.
    m_codeDoc = docId;
    m_codeIssue = issueId;
    return log(name, docId + QStringLiteral(", ") + issueId, Ok);
}

qint16 ServiceSimulation::submitItemImpl(qint16 item, const QString& text)
{
    const QString name = QStringLiteral("SubmitTASItem");
    const QString args = QString::number(item) + QStringLiteral(", ") + text;
    qint16 r;
    QString raw;
    // An injection can aim at one item, as in "SubmitTASItem:45", or at the call as a whole by its
    // bare name.
    if (takeInjection({name + QLatin1Char(':') + QString::number(item), name}, r, raw))
        return log(name, args, r);
    // These bounds are the lowest and highest item numbers invoiceXml reads. Sending the same
    // number twice keeps the later text.
    if (item < 9 || item > 89)
        return log(name, args, BadRequest);
    m_items.insert(item, text);
    return log(name, args, Ok);
}

qint16 ServiceSimulation::makeXmlImpl(bool taxFree, QString& raw)
{
    const QString name = taxFree ? QStringLiteral("MakeTFSXml") : QStringLiteral("MakeTASXml");
    qint16 r;
    if (takeInjection({name}, r, raw))
        return log(name, {}, r);
    const std::optional<Doc> doc = findDoc(m_codeDoc);
    // By now the document's code must be registered through showCodeImpl, and submitCodeImpl and
    // submitCpInfoImpl must have supplied matching ids and all contacts. The items themselves are
    // not checked for completeness.
    if (!doc || doc->issueId != m_codeIssue || doc->stage < 1 || m_cpInfo.size() != 12)
        return log(name, {}, BadRequest);
    // An amendment names an invoice this service issued.
    if (!item(m_items, 86).isEmpty()) {
        bool known = false;
        for (const Doc& d : loadDocs())
            known = known || (d.stage == 2 && !d.issueId.isEmpty() && d.issueId == item(m_items, 89));
        if (!known)
            return log(name, {}, BadRequest);
    }
    // There is one fixed file name for each kind of invoice, so the next invoice of the same kind
    // is written to the same file.
    const QString path = AppPaths::file(taxFree ? QStringLiteral("fdata.qv") : QStringLiteral("xdata.qv"));
    if (!PrivateFile::write(path, AnsiFile::encode(invoiceXml(taxFree, *doc, m_cpInfo, m_items))))
        return log(name, {}, BadRequest);
    raw = QStringLiteral("OK");
    return log(name, {}, Ok);
}

qint16 ServiceSimulation::submitXmlImpl(bool taxFree, const QString& path, const QString& docAndId,
                                        const QString& userR, QString& raw)
{
    const QString name = taxFree ? QStringLiteral("SubmitTFSXml") : QStringLiteral("SubmitTASXml");
    // The R value belongs to the signer's private key, so the log shows only that one was given.
    const QString args = path + QStringLiteral(", ") + docAndId + (userR.isEmpty() ? QString() : QStringLiteral(", ***"));
    qint16 r;
    if (takeInjection({name}, r, raw))
        return log(name, args, r);
    // Split at the first underscore only, so the login may contain more of them:
    // "0000100001_user_1" gives the login "user_1". Without any underscore the id is empty,
    // findDoc finds nothing and the answer is NotFound.
    const qsizetype us = docAndId.indexOf(QLatin1Char('_'));
    std::optional<Doc> doc = findDoc(us < 0 ? QString() : docAndId.left(us));
    if (!doc || doc->login != docAndId.mid(us + 1) || doc->stage < 1)
        return log(name, args, NotFound);
    if (doc->stage == 2) {
        raw = QStringLiteral("OK");
        return log(name, args, Ok);   // already accepted: the same answer again
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return log(name, args, BadRequest);
    const QByteArray bytes = f.readAll();
    QByteArray cert;
    QString error;
    if (!CertToolkit::verifySignedXml(bytes, cert, error))
        return log(name, args, BadRequest);
    // The document must be this one, signed by a certificate of its supplier.
    const QString text = AnsiFile::decode(bytes);
    // The element is looked for exactly as invoiceXml writes it, without blanks or attributes in
    // the tag.
    if (!text.contains(QStringLiteral("<IssueID>") + doc->issueId + QStringLiteral("</IssueID>")))
        return log(name, args, BadRequest);
    if (!CertToolkit::identityMatches(cert, doc->ein, QByteArray::fromBase64(userR.toLatin1())))
        return log(name, args, EinMismatch);
    // On its line, the document is the service's to take whatever the caller
    // hears: given up by the caller, it may still be taken later (landLate).
    const bool late = m_late.removeOne(name);
    // When a submission is marked both to time out and to be late, late wins: the document goes on
    // the line and is not dropped.
    if (timedOut(name) && !late)
        return log(name, args, TimedOut);
    if (late) {
        // The bytes are copied to a file of their own, because the file at `path` may hold another
        // invoice by the time landLate runs. The stage stays at 1 while the document is on the
        // line, so a withdrawal can still come first.
        const QString line = AppPaths::file(QStringLiteral("Service\\etax\\") + doc->docId + QStringLiteral(".line"));
        PrivateFile::makeFolder(QFileInfo(line).absolutePath());
        PrivateFile::write(line, bytes);
        changeDoc(doc->docId, [&](Doc& d) {
            d.onLine = line;
            return true;
        });
        meanwhile(name + QStringLiteral(":line"));
        // The caller is held until its deadline has passed, so that TimedOut arrives when a real
        // wait would end. With an endless deadline the answer comes at once.
        if (!m_deadline.isForever())
            while (!m_deadline.hasExpired())
                QThread::msleep(10);
        return log(name, args, TimedOut);
    }
    // Fails when the document was withdrawn between the lookup above and this point.
    if (!accept(doc->docId, bytes))
        return log(name, args, NotFound);
    raw = QStringLiteral("OK");
    return log(name, args, 1);
}

bool ServiceSimulation::accept(const QString& docId, const QByteArray& bytes)
{
    // A copy of the document as accepted, taken out of the callback so that registerIssued runs
    // after changeDoc has released its lock.
    std::optional<Doc> taken;
    const bool done = changeDoc(docId, [&](Doc& d) {
        if (d.stage == 2)
            return false;
        // Withdrawn, or not registered: the service takes it no more.
        if (d.stage != 1)
            return false;
        const QString kept = AppPaths::file(QStringLiteral("Service\\etax\\") + d.issueId + QStringLiteral(".xml"));
        PrivateFile::makeFolder(QFileInfo(kept).absolutePath());
        PrivateFile::write(kept, bytes);
        d.stage = 2;
        d.xmlPath = kept;
        // Once accepted, the document must leave the line, or landLate would pick it up again.
        d.onLine.clear();
        taken = d;
        return true;
    });
    // The change is refused when the stage is no longer 1. If another submission got the document
    // accepted first, this one still succeeds, but it returns before registerIssued, so the
    // invoice is registered once.
    if (!done) {
        const std::optional<Doc> d = findDoc(docId);
        return d && d->stage == 2;
    }
    const QString day = taken->issueDate;
    registerIssued(taken->kind == QLatin1String("tf") ? 35 : 34, taken->ein, taken->issueId,
                   day.left(4) + QLatin1Char('-') + day.mid(4, 2) + QLatin1Char('-') + day.mid(6, 2), QStringLiteral("100"),
                   QStringLiteral("SUC001"));
    return true;
}

int ServiceSimulation::landLate()
{
    int landed = 0;
    // The loop runs over a copy of the list, so accept and changeDoc can rewrite the stored one
    // meanwhile.
    for (const Doc& d : loadDocs()) {
        if (d.onLine.isEmpty())
            continue;
        QFile f(d.onLine);
        const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        // The stage is read afresh, since accept also returns true for a document already at stage
        // 2 and would count it as landed. Whatever cannot land, because it was withdrawn or its
        // file is empty or unreadable, is taken off the line and not tried again.
        if (!bytes.isEmpty() && findDoc(d.docId)->stage == 1 && accept(d.docId, bytes))
            ++landed;
        else
            changeDoc(d.docId, [](Doc& x) {
                x.onLine.clear();
                return true;
            });
    }
    return landed;
}

void ServiceSimulation::submitLateNext(const QString& target)
{
    // `target` is a call name such as "SubmitTASXml". Each entry makes one submission late and is
    // used up only by one that passes all checks; adding the name twice makes two of them late.
    m_late << target;
}

qint16 ServiceSimulation::answerEtaxRequest(const QString& code, const QString& request, QString& raw, bool& handled)
{
    // Stays true for a known code even when the request is refused, so the caller can tell a bad
    // request from a code that is not handled here.
    handled = true;
    if (code == QLatin1String("50")) {
        // Exactly three parts parted by single blanks: the code, the mail address and the issue
        // id. A doubled blank yields an additional empty part and is refused.
        const QStringList f = request.split(QLatin1Char(' '));
        if (f.size() != 3 || f[0] != QLatin1String("50") || !IsStrictEmail(f[1]))
            return BadRequest;
        bool known = false;
        for (const Doc& d : loadDocs())
            known = known || (d.issueId == f[2] && d.stage == 2);
        if (!known)
            return NotFound;
        appendList(QStringLiteral("Sent/Mails"), f[1] + QLatin1Char(' ') + f[2]);
        raw = QStringLiteral("OK");
        return Ok;
    }
    if (code == QLatin1String("30") || code == QLatin1String("26") || code == QLatin1String("27")) {
        if (!request.startsWith(code + QLatin1Char('_')))
            return BadRequest;
        // A failed submission reported ("26_login_ein_docid"): the service
        // withdraws the document id unless it took the document already, and
        // from then on takes nothing more for it; its state says which.
        if (code != QLatin1String("30")) {
            // Counted from 0, the fourth part: "26_user_1234567890_0000100001" gives "0000100001".
            const QString docId = request.section(QLatin1Char('_'), 3, 3);
            if (!findDoc(docId))
                return NotFound;
            // The result is left unread on purpose of the reply: a document already taken or
            // already withdrawn stays as it is and the request is still answered with OK.
            changeDoc(docId, [](Doc& d) {
                if (d.stage == 2 || d.stage == Withdrawn)
                    return false;
                d.stage = Withdrawn;
                return true;
            });
        }
        raw = QStringLiteral("OK");
        return Ok;
    }
    handled = false;
    return UnknownRequest;
}
