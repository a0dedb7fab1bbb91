#pragma once
// A report: a template, the data sets and variables bound to it at run time, and
// the pages it has prepared (kept until cleared, so later prepares can append).
#include "PreparedReport.h"
#include "ReportTemplate.h"
#include <QObject>
#include <functional>
#include <memory>

class QPrinter;
class QWidget;

namespace orven {
class Dataset;
}

namespace orven::wydruk {
struct TextMeasures;

class Report : public QObject {
    Q_OBJECT
public:
    explicit Report(QObject* parent = nullptr);
    ~Report() override;

    // Throw ReportError for a template that cannot be used.
    void loadFromString(const QString& text);
    void loadFromFile(const QString& resourceOrFile);
    void setTemplate(std::shared_ptr<const ReportTemplate> t);
    const ReportTemplate* reportTemplate() const { return m_tmpl.get(); }

    // Data sets by the names the template declares (ReportError for a name it lacks).
    // A data set that a data band walks has its cursor moved row by row, so datasets
    // that follow it (detail queries) can reopen; the cursor is put back afterwards.
    void bindDataset(const QString& name, Dataset* ds);
    void unbindDatasets();
    // Variables are data: printed as text, never evaluated. Returns false (and does
    // nothing) when the template has no such variable.
    bool setVariable(const QString& name, const Value& v);
    // The printing code hands variables over as quoted report expressions ('text' or
    // "text"): one pair of enclosing quotes is taken off and the rest kept as text,
    // never evaluated (a quote inside stays as it is).
    bool setQuotedVariable(const QString& name, const QString& quoted);
    void clearVariables();

    // Lays the report out on new pages, after the kept ones unless clearPrevious.
    // Throws ReportError for an unbound data set or a field the data set lacks.
    void prepare(bool clearPrevious = true);
    void clearPrepared() { m_prepared.clear(); }
    // Called during prepare for each row of the top data bands (done of total, over
    // both passes when the report counts its pages); it may throw to stop the run.
    std::function<void(int done, int total)> onProgress;
    const PreparedReport& prepared() const { return m_prepared; }
    int pageCount() const { return m_prepared.pageCount(); }
    QString textDump() const { return m_prepared.textDump(); }

    // Preview of the prepared pages (modal, through the modal seam); returns when closed.
    int showPrepared(QWidget* parent = nullptr);
    // Prepares and shows the preview.
    int showReport(QWidget* parent = nullptr, bool clearPrevious = true);
    // Printing without preview: the prepared pages on the given printer, or on the
    // named (else the default) printer without a print dialog. ReportError when the
    // named printer does not exist or printing cannot start.
    void print(QPrinter& printer) const;
    void printDirect(const QString& printerName = {}) const;
    // Where printing without preview goes instead of a printer (tests: a PDF), for
    // every report; returns the previous target. Empty: the printer.
    using DirectPrintTarget = std::function<void(const Report& report, const QString& printerName)>;
    static DirectPrintTarget setDirectPrintTarget(DirectPrintTarget target);
    void exportPdf(const QString& path) const { m_prepared.exportPdf(path); }
    QByteArray pdfData() const { return m_prepared.pdfData(); }
    void exportCsv(const QString& path, QChar separator = u';') const { m_prepared.exportCsv(path, separator); }
    void exportRtf(const QString& path) const { m_prepared.exportRtf(path); }

private:
    friend class Engine;
    std::shared_ptr<const ReportTemplate> m_tmpl;
    std::vector<Dataset*> m_datasets;
    std::vector<Value> m_vars;
    PreparedReport m_prepared;
    std::unique_ptr<TextMeasures> m_measures; // the template's, made on the first prepare
};

} // namespace orven::wydruk
