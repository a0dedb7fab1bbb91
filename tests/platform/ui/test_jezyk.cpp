// The programs speak Polish on a machine set to another language: Qt's standard dialogs,
// which format sizes and dates by the machine's locale, and every text a locale formats.
// The machine's language is set here before anything asks Qt for it, as in a program's main.
#include "platform/ui/Program.h"
#include "tests/support/TestApp.h"
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orven;

namespace {

class JezykProgramu : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* z : {"LC_ALL", "LC_NUMERIC", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LANGUAGE"})
            qunsetenv(z);
        qputenv("LANG", "C");
        ui::ustawJezykPolski();
        ui::zaladujTlumaczeniaQt(*test::ensureApp());
    }
};

TEST_F(JezykProgramu, TheMachinesOwnSettingIsLeftToTheCLibraryAndChildPrograms)
{
    EXPECT_EQ(qgetenv("LANG"), "C");
    EXPECT_FALSE(qEnvironmentVariableIsSet("LC_ALL"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("LANGUAGE"));
}

TEST_F(JezykProgramu, TextsFormattedByALocaleArePolish)
{
    // Both the default locale and the one Qt takes for the machine's.
    for (const QLocale& l : {QLocale(), QLocale::system()}) {
        SCOPED_TRACE(l.name().toStdString());
        EXPECT_EQ(l.toString(12345.5, 'f', 2), QString::fromUtf8("12\u00a0345,50"));
        EXPECT_EQ(l.toString(QDate(2026, 12, 15), QStringLiteral("d MMMM yyyy")), QString::fromUtf8("15 grudnia 2026"));
        EXPECT_EQ(l.formattedDataSize(396), QStringLiteral("396 bajty"));
    }
}

TEST_F(JezykProgramu, AFileDialogListsSizesAndDatesInPolish)
{
    QTemporaryDir dir;
    const QString plik = dir.filePath(QStringLiteral("raport.csv"));
    {
        QFile f(plik);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(396, 'x'));
        f.flush();
        f.setFileTime(QDateTime(QDate(2026, 12, 15), QTime(10, 30)), QFileDevice::FileModificationTime);
    }
    // The listing the file dialog shows: name, size, type, date.
    QFileSystemModel model;
    QSignalSpy wczytany(&model, &QFileSystemModel::directoryLoaded);
    const QModelIndex katalog = model.setRootPath(dir.path());
    ASSERT_TRUE(wczytany.wait(5000));
    const QModelIndex wpis = model.index(plik);
    ASSERT_TRUE(wpis.isValid());
    EXPECT_EQ(model.index(wpis.row(), 1, katalog).data().toString(), QStringLiteral("396 bajty"));
    EXPECT_EQ(model.index(wpis.row(), 3, katalog).data().toString(), QStringLiteral("15.12.2026 10:30"));
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Rozmiar"));

    QFileDialog d(nullptr, QStringLiteral("Zapisz"), dir.path());
    d.setOption(QFileDialog::DontUseNativeDialog);
    d.setAcceptMode(QFileDialog::AcceptSave);
    QStringList przyciski;
    for (QPushButton* b : d.findChildren<QDialogButtonBox*>().value(0)->findChildren<QPushButton*>())
        przyciski << b->text();
    EXPECT_TRUE(przyciski.contains(QStringLiteral("&Zachowaj"))) << przyciski.join(',').toStdString();
}

} // namespace
