#pragma once
// The preview window of prepared pages: page navigation, zoom, print and PDF.
#include <QDialog>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace orven::report {

class PreparedReport;
class PageView;

class ReportPreview : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreview(const PreparedReport& pages, QWidget* parent = nullptr);
    int currentPage() const;          // 0-based
    void setCurrentPage(int index);
    double zoom() const;              // 1.0 = 100 %
    // Asks for a file (through the modal seam) and writes the pages; false when cancelled.
    bool savePdf();
    bool printPages();

private:
    void applyZoom();
    void updateState();

    const PreparedReport& m_pages;
    PageView* m_view;
    QScrollArea* m_scroll;
    QSpinBox* m_pageSpin;
    QLabel* m_pageCount;
    QComboBox* m_zoom;
    QToolButton *m_first, *m_prev, *m_next, *m_last;
};

} // namespace orven::report
