#pragma once
// The preview window of prepared pages: page navigation, zoom, print and PDF.
#include <QDialog>
#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;
class QTreeWidget;

namespace orven::wydruk {
class PreparedReport;
class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport& pages, QWidget* parent = nullptr);
    int currentPage() const; // 0-based
    void setCurrentPage(int index);
    // The scale the page is shown at (1.0 = 100 %); with "Cała strona" or "Szerokość
    // strony" chosen, the one that fits the page or its width into the window.
    double zoom() const;
    // The zoom list's entries: fixed percentages and the two fitted ones.
    enum class Dopasowanie { Procent, CalaStrona, SzerokoscStrony };
    // Ask for a file (through the modal seam) and write the pages; false when
    // cancelled or failed (the failure is shown).
    bool savePdf();
    bool saveRtf();
    bool saveCsv(); // separator ";", code page 1250
    bool printPages();

private:
    void applyZoom();
    bool eventFilter(QObject* o, QEvent* e) override;
    void updateState();
    bool saveFile(const QString& title, const QString& filter, const QString& suffix,
                  const std::function<void(const QString&)>& write);

    const PreparedReport& m_pages;
    PageView* m_view;
    QScrollArea* m_scroll;
    QTreeWidget* m_outline; // shown only when the report has outline entries
    QSpinBox* m_pageSpin;
    QLabel* m_pageCount;
    QComboBox* m_zoom;
    QToolButton *m_first, *m_prev, *m_next, *m_last;
};

} // namespace orven::wydruk
