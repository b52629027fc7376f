/*
 * Turns a template, its data sources and its variables into prepared pages, and later draws such a
 * page with a painter. The two halves meet in the Document: run() adds pages to it, and
 * paintPage() takes one of them with the page total, which is known only once layout has ended.
 */
#pragma once
#include "report/ReportModel.h"

class QPainter;

namespace report {

class Layout {
public:
    Layout(const Template& t, const QHash<QString, std::shared_ptr<Source>>& sources,
           const QHash<QString, QString>& variables, Document& doc);
    // Adds the template's pages to the document.
    void run();

private:
    Source* source(const QString& name) const;
    void layoutPage(const Page& p);
    void startPage(bool first);
    void finishPage();
    void place(const Band& b, Source* rowSource);
    void emitBand(const Band& b, double x, double y, Source* rowSource);
    void emitSubreport(const Item& sub, double ox, double oy);
    void emitItem(const Item& item, double ox, double oy, Source* rowSource);
    QString expand(const Item& item, Source* rowSource, bool* totalPages) const;
    QString cell(const Source& s, const QString& column, bool* known) const;

    // Held by reference, so all four constructor arguments must outlive the layout; m_doc is the
    // one it can change.
    const Template& m_template;
    const QHash<QString, std::shared_ptr<Source>>& m_sources;
    const QHash<QString, QString>& m_variables;
    Document& m_doc;

    const Page* m_page = nullptr;
    const Band* m_pageHeader = nullptr;
    const Band* m_pageFooter = nullptr;
    const Band* m_repeatHeader = nullptr;
    int m_pageIndex = 0;
    double m_y = 0;
    double m_bodyBottom = 0;
    bool m_fresh = true;
};

// Draws one prepared page; the painter's device origin is the paper's corner.
void paintPage(QPainter& painter, const PreparedPage& page, int totalPages);

}
