/*
 * Shows prepared report pages in a dialog: a PageView draws one page at the current zoom inside a
 * scroll area. Around it are navigation buttons, a page spin box, a zoom choice, an outline tree,
 * and buttons to print or save. The spin box holds the current page as a 1-based number, and all
 * navigation goes through setCurrentPage, which sets it and lets valueChanged redraw. Fitted zoom
 * modes are stored as negative combo data and recomputed whenever the scroll area is resized. The
 * dialog and its view keep references to the PreparedReport, so it must outlive them.
 */
#include "ReportPreview.h"
#include "PreparedReport.h"
#include "platform/ui/Messages.h"
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orven::wydruk {

class PageView : public QWidget {
public:
    // Keeps a reference to the pages, not a copy.
    PageView(const PreparedReport& pages, QWidget* parent) : QWidget(parent), m_pages(pages)
    {
        setAutoFillBackground(false);
    }
    // At 96 dpi pxPerMm is 96 / 25.4 ≈ 3.78 at 100%. So an A4 page 210 mm wide becomes 793 + 2 px;
    // the extra two pixels hold the shadow that paintEvent leaves. An empty report gets a 200 by
    // 200 placeholder.
    void show(int page, double zoom)
    {
        m_page = page;
        m_zoom = zoom;
        if (m_pages.isEmpty()) {
            resize(200, 200);
            update();
            return;
        }
        QSizeF mm = m_pages.paper(page);
        resize(int(mm.width() * pxPerMm()) + 2, int(mm.height() * pxPerMm()) + 2);
        update();
    }
    double pxPerMm() const { return logicalDpiX() / 25.4 * m_zoom; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().color(QPalette::Dark));
        if (m_pages.isEmpty())
            return;
        // Leaves a 2-pixel dark strip along the right and bottom edges as the page's shadow.
        p.fillRect(QRect(0, 0, width() - 2, height() - 2), Qt::white);
        m_pages.renderPage(m_page, p, pxPerMm());
    }

private:
    const PreparedReport& m_pages;
    int m_page = 0;
    double m_zoom = 1.0;
};

namespace {
QToolButton* button(const QString& text, const QString& name, QWidget* parent)
{
    auto* b = new QToolButton(parent);
    b->setText(text);
    b->setObjectName(name);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return b;
}
} // namespace

ReportPreview::ReportPreview(const PreparedReport& pages, QWidget* parent) : QDialog(parent), m_pages(pages)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setWindowTitle(pages.title().isEmpty() ? QStringLiteral("Podgląd wydruku") : pages.title());
    auto* top = new QHBoxLayout;
    m_first = button(QStringLiteral("|<"), "btnFirst", this);
    m_prev = button(QStringLiteral("<"), "btnPrev", this);
    m_pageSpin = new QSpinBox(this);
    m_pageSpin->setObjectName("pageSpin");
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName("pageCount");
    m_next = button(QStringLiteral(">"), "btnNext", this);
    m_last = button(QStringLiteral(">|"), "btnLast", this);
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName("zoom");
    // Fit modes are stored as the negated Dopasowanie value and percentages as positive factors
    // (75% as 0.75). zoom() and eventFilter tell them apart by sign.
    m_zoom->addItem(QStringLiteral("Cała strona"), -double(int(Dopasowanie::CalaStrona)));
    m_zoom->addItem(QStringLiteral("Szerokość strony"), -double(int(Dopasowanie::SzerokoscStrony)));
    for (int z : {50, 75, 100, 150, 200})
        m_zoom->addItem(QStringLiteral("%1%").arg(z), z / 100.0);
    m_zoom->setCurrentIndex(1); // the page's width: the text readable, no sideways scrolling
    auto* print = button(QStringLiteral("Drukuj"), "btnPrint", this);
    auto* pdf = button(QStringLiteral("Zapisz PDF"), "btnPdf", this);
    auto* rtf = button(QStringLiteral("Zapisz RTF"), "btnRtf", this);
    auto* csv = button(QStringLiteral("Zapisz CSV"), "btnCsv", this);
    auto* close = button(QStringLiteral("Zamknij"), "btnClose", this);
    for (QWidget* w : std::initializer_list<QWidget*> {m_first, m_prev, m_pageSpin, m_pageCount, m_next, m_last, m_zoom,
                                                       print, pdf, rtf, csv})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(close);

    m_scroll = new QScrollArea(this);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_scroll->setAlignment(Qt::AlignHCenter);
    m_view = new PageView(m_pages, m_scroll);
    m_scroll->setWidget(m_view);
    m_scroll->installEventFilter(this);

    m_outline = new QTreeWidget(this);
    m_outline->setObjectName("outline");
    m_outline->setHeaderHidden(true);
    std::vector<QTreeWidgetItem*> parents;
    for (const OutlineEntry& e : pages.outline()) {
        // The parent stack is cut to the entry's level, clamped to its current height. Levels
        // 0,1,1,0 give a root with two children, then a second root. A jump from level 0 to level
        // 3 makes the entry a child of the level-0 entry.
        parents.resize(size_t(std::clamp<int>(e.level, 0, int(parents.size()))));
        auto* item = parents.empty() ? new QTreeWidgetItem(m_outline) : new QTreeWidgetItem(parents.back());
        item->setText(0, e.text);
        item->setData(0, Qt::UserRole, e.page);
        parents.push_back(item);
    }
    m_outline->expandAll();
    m_outline->setVisible(!pages.outline().empty());
    connect(m_outline, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item) { setCurrentPage(item->data(0, Qt::UserRole).toInt()); });
    auto* split = new QSplitter(this);
    split->addWidget(m_outline);
    split->addWidget(m_scroll);
    split->setStretchFactor(1, 1);
    split->setSizes({200, 800});

    auto* lay = new QVBoxLayout(this);
    lay->addLayout(top);
    lay->addWidget(split, 1);
    resize(1000, 800);

    // With no pages the range is 0 to 1. Otherwise it runs from 1 to the page count.
    m_pageSpin->setRange(pages.isEmpty() ? 0 : 1, std::max(1, pages.pageCount()));
    m_pageCount->setText(QStringLiteral("z %1").arg(pages.pageCount()));
    // These targets are not range-checked here, because setCurrentPage clamps them.
    connect(m_first, &QToolButton::clicked, this, [this] { setCurrentPage(0); });
    connect(m_prev, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] { setCurrentPage(m_pages.pageCount() - 1); });
    connect(m_pageSpin, &QSpinBox::valueChanged, this, [this](int v) { setCurrentPage(v - 1); });
    connect(m_zoom, &QComboBox::currentIndexChanged, this, [this] { applyZoom(); });
    connect(print, &QToolButton::clicked, this, [this] { printPages(); });
    connect(pdf, &QToolButton::clicked, this, [this] { savePdf(); });
    connect(rtf, &QToolButton::clicked, this, [this] { saveRtf(); });
    connect(csv, &QToolButton::clicked, this, [this] { saveCsv(); });
    connect(close, &QToolButton::clicked, this, &QDialog::accept);
    applyZoom();
}

int ReportPreview::currentPage() const { return std::max(0, m_pageSpin->value() - 1); }

void ReportPreview::setCurrentPage(int index)
{
    // The redraw happens once: when the spin box must change, the valueChanged re-entry finds it
    // matching and calls applyZoom.
    index = std::clamp(index, 0, std::max(0, m_pages.pageCount() - 1));
    if (m_pageSpin->value() != index + 1) {
        m_pageSpin->setValue(index + 1); // comes back through valueChanged
        return;
    }
    applyZoom();
}

double ReportPreview::zoom() const
{
    // Positive data is a fixed factor. A fit mode measures the current page's paper.
    const double z = m_zoom->currentData().toDouble();
    if (z > 0)
        return z;
    if (m_pages.isEmpty())
        return 1.0;
    const QSizeF mm = m_pages.paper(currentPage());
    const double mmPx = m_view->logicalDpiX() / 25.4;
    // The scroll area's inside (its scroll bars or not), less a vertical scroll bar's room
    // and the page's shadow, so the fit does not change as the bars come and go.
    const QSize room = m_scroll->contentsRect().size();
    const double sb = m_scroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Example: an 800 px wide area, a 16 px scroll bar, and A4 at 96 dpi (793.7 px) give (800 - 16
    // - 4) / 793.7 ≈ 0.98. Cała strona takes the smaller of the width and height fits, and the
    // result is kept between 0.1 and 8.
    const double byWidth = (room.width() - sb - 4) / (mm.width() * mmPx);
    const double byHeight = (room.height() - 4) / (mm.height() * mmPx);
    const double fit = z == -double(int(Dopasowanie::CalaStrona)) ? std::min(byWidth, byHeight) : byWidth;
    return std::clamp(fit, 0.1, 8.0);
}

// A fitted zoom follows the page area's size.
bool ReportPreview::eventFilter(QObject* o, QEvent* e)
{
    if (o == m_scroll && e->type() == QEvent::Resize && m_zoom->currentData().toDouble() < 0)
        applyZoom();
    return QDialog::eventFilter(o, e);
}

void ReportPreview::applyZoom()
{
    // Used for both page and zoom changes, so the view's size and the button states always match
    // the page shown.
    m_view->show(currentPage(), zoom());
    updateState();
}

void ReportPreview::updateState()
{
    int i = currentPage(), n = m_pages.pageCount();
    m_first->setEnabled(i > 0);
    m_prev->setEnabled(i > 0);
    m_next->setEnabled(i + 1 < n);
    m_last->setEnabled(i + 1 < n);
}

// A non-native save dialog whose object name comes from the suffix, so "pdf" gives SavePdfDialog.
// Cancelling, or choosing no file, returns false without writing. Any exception from the writer is
// shown in an error message and also returns false.
bool ReportPreview::saveFile(const QString& title, const QString& filter, const QString& suffix,
                             const std::function<void(const QString&)>& write)
{
    QFileDialog dlg(this, title);
    dlg.setObjectName(QStringLiteral("Save%1Dialog").arg(suffix.at(0).toUpper() + suffix.mid(1)));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setNameFilter(filter);
    dlg.setDefaultSuffix(suffix);
    if (orven::ui::execModal(&dlg) != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    try {
        write(dlg.selectedFiles().first());
    } catch (const std::exception& e) {
        orven::ui::MessageDlg(QString::fromUtf8(e.what()), orven::ui::DlgType::Error, {orven::ui::Ok});
        return false;
    }
    return true;
}

bool ReportPreview::savePdf()
{
    return saveFile(QStringLiteral("Zapisz jako PDF"), QStringLiteral("PDF (*.pdf)"), QStringLiteral("pdf"),
                    [this](const QString& f) { m_pages.exportPdf(f); });
}

bool ReportPreview::saveRtf()
{
    return saveFile(QStringLiteral("Zapisz jako RTF"), QStringLiteral("RTF (*.rtf)"), QStringLiteral("rtf"),
                    [this](const QString& f) { m_pages.exportRtf(f); });
}

bool ReportPreview::saveCsv()
{
    return saveFile(QStringLiteral("Zapisz jako CSV"), QStringLiteral("CSV (*.csv)"), QStringLiteral("csv"),
                    [this](const QString& f) { m_pages.exportCsv(f, u';'); });
}

bool ReportPreview::printPages()
{
    // Prints at high resolution only after the print dialog is accepted. A print error is shown in
    // a message and returns false.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dlg(&printer, this);
    dlg.setObjectName("PrintDialog");
    if (orven::ui::execModal(&dlg) != QDialog::Accepted)
        return false;
    try {
        m_pages.print(printer);
    } catch (const std::exception& e) {
        orven::ui::MessageDlg(QString::fromUtf8(e.what()), orven::ui::DlgType::Error, {orven::ui::Ok});
        return false;
    }
    return true;
}

} // namespace orven::wydruk
