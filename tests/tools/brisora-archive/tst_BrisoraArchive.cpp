// brisora-archive as a user runs it: the archive named by BRISORA_ARCHIVE or --archive (a file
// or a PostgreSQL database), times in the zone TZ names (set here, never the host's), tables
// on standard output or into a file; the stations of a database and a copy into it.

#include "ArchiveRig.h"

#include "archive/LocalDays.h"

#include <TestFiles.h>

#include <QFile>
#include <QProcess>
#include <QtTest>

using archive::ArchiveDatabase;
using archive::Entry;

namespace {

const QTimeZone kMadrid("Europe/Madrid");

struct Run {
    int code = -1;
    QStringList lines;
    QString err;
};

// `zone`: the TZ the tool runs in; `output`: a file for its standard output instead of a pipe.
Run runTool(const QStringList& args, const QString& archivePath,
            const QString& zone = QStringLiteral("Europe/Madrid"), const QString& output = {}) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("BRISORA_ARCHIVE"), archivePath);
    env.insert(QStringLiteral("TZ"), zone);
    p.setProcessEnvironment(env);
    if (!output.isEmpty()) {
        p.setStandardOutputFile(output);
    }
    p.start(testsupport::built(QStringLiteral("brisora-archive")), args);
    Run r;
    if (!p.waitForFinished(60000)) {
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.lines = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class tst_BrisoraArchive : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void exportWholeAndByDays_data();
    void exportWholeAndByDays();
    void dailyIntoAFile();
    void summaryShowsGapsAndFailures();
    void unknownZoneIsUtc();
    void fullOutputFails_data();
    void fullOutputFails();
    void checkFindsDamage();
    void mistakes_data();
    void mistakes();
    void copyIntoPostgresTwice();

private:
    ArchiveDir m_dir;
    qint64 m_fallBackStart = 0;
};

void tst_BrisoraArchive::initTestCase() {
    // Every 30 minutes from 24 to 26 October 2026 local time (the 25th has 25 hours), then a
    // failed tick and a three-minute gap.
    ArchiveDatabase db(m_dir.path());
    QCOMPARE(db.open(ArchiveDatabase::Mode::Write), com::S_OK);
    m_fallBackStart = archive::LocalDay::startOf(QDate(2026, 10, 24), kMadrid);
    const qint64 end = archive::LocalDay::startOf(QDate(2026, 10, 27), kMadrid);
    const int count = static_cast<int>((end - m_fallBackStart) / (30 * 60 * 1000));
    QCOMPARE(db.append(syntheticReadings(m_fallBackStart, count, 30 * 60 * 1000)), com::S_OK);
    const std::vector<Entry> tail{Entry::failure(end, archive::EntryKind::Timeout),
                                  Entry::reading(end + 3 * 60 * 1000, 50.25, 101.5, 9, 10)};
    QCOMPARE(db.append(tail), com::S_OK);
}

void tst_BrisoraArchive::exportWholeAndByDays_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QString>("first");
    QTest::newRow("everything") << QStringList{"export"} << 3 * 48 + 2 + 1
                                << "2026-10-24T00:00:00.000+02:00,29.580128205128204,";
    QTest::newRow("the long day") << QStringList{"export", "--from", "2026-10-25", "--to",
                                                 "2026-10-25"}
                                  << 50 << "2026-10-25T00:00:00.000+02:00,";
    QTest::newRow("from a day on") << QStringList{"export", "--from", "2026-10-26"} << 48 + 1
                                   << "2026-10-26T00:00:00.000+01:00,";
    QTest::newRow("up to a day") << QStringList{"export", "--to", "2026-10-24"} << 48
                                 << "2026-10-24T00:00:00.000+02:00,";
    QTest::newRow("no readings") << QStringList{"export", "--from", "2030-01-01"} << 0 << "";
}

void tst_BrisoraArchive::exportWholeAndByDays() {
    QFETCH(QStringList, args);
    QFETCH(int, rows);
    QFETCH(QString, first);
    const Run r = runTool(args, m_dir.path());
    QCOMPARE(r.code, 0);
    QCOMPARE(r.lines.value(0),
             QStringLiteral("time,humidity_pct,pressure_kpa,raw_humidity,raw_pressure"));
    QCOMPARE(r.lines.size(), rows + 1);
    if (rows > 0) {
        QVERIFY2(r.lines[1].startsWith(first), qPrintable(r.lines[1]));
    }
    // The repeated hour of the long day shows twice, told apart by its offset.
    if (args.contains(QStringLiteral("2026-10-25"))) {
        QCOMPARE(r.lines.filter(QStringLiteral("T02:30:00.000+02:00")).size(), 1);
        QCOMPARE(r.lines.filter(QStringLiteral("T02:30:00.000+01:00")).size(), 1);
    }
}

void tst_BrisoraArchive::dailyIntoAFile() {
    const QString file = m_dir.dir.filePath(QStringLiteral("daily.csv"));
    const Run r = runTool({"daily", "--csv", file}, m_dir.path());
    QCOMPARE(r.code, 0);
    QVERIFY(r.lines.isEmpty());
    const QStringList lines =
        QString::fromUtf8(testsupport::fileBytes(file)).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + 4);
    QVERIFY(
        lines[0].startsWith(QStringLiteral("date,count,humidity_pct_min,humidity_pct_min_time,")));
    QVERIFY(lines[1].startsWith(QStringLiteral("2026-10-24,48,")));
    QVERIFY(lines[2].startsWith(QStringLiteral("2026-10-25,50,")));
    QVERIFY(lines[3].startsWith(QStringLiteral("2026-10-26,48,")));
    QVERIFY(
        lines[4].startsWith(QStringLiteral("2026-10-27,1,50.25,2026-10-27T00:03:00.000+01:00,")));
}

void tst_BrisoraArchive::summaryShowsGapsAndFailures() {
    const Run r = runTool({"summary"}, m_dir.path());
    QCOMPARE(r.code, 0);
    QVERIFY(r.lines.contains(QStringLiteral("lecturas: 147")));
    QVERIFY(r.lines.contains(QStringLiteral("primera: 2026-10-24T00:00:00.000+02:00")));
    QVERIFY(r.lines.contains(QStringLiteral("última: 2026-10-27T00:03:00.000+01:00")));
    QVERIFY(r.lines.contains(QStringLiteral(
        "ticks fallidos: timeout 1 port_lost 0 port_cannot_open 0 checksum 0 stall 0")));
    // Readings half an hour apart: every step is a gap, the last one three and a half minutes.
    QVERIFY(r.lines.contains(QStringLiteral("huecos de más de un minuto: 146")));
    QVERIFY(r.lines.last().endsWith(QStringLiteral("(0:33:00)")));
}

// Regression: a TZ the system cannot name left every time blank and ignored the dates.
void tst_BrisoraArchive::unknownZoneIsUtc() {
    const Run r =
        runTool({"export", "--from", "2026-10-26"}, m_dir.path(), QStringLiteral("Nowhere/Bad"));
    QCOMPARE(r.code, 0);
    QVERIFY2(r.lines.value(1).startsWith(QStringLiteral("2026-10-26T00:00:00.000+00:00,")),
             qPrintable(r.lines.value(1)));
}

void tst_BrisoraArchive::fullOutputFails_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("export") << QStringList{"export"};
    QTest::newRow("daily") << QStringList{"daily"};
    QTest::newRow("summary") << QStringList{"summary"};
}

// Regression: a table cut short by a full disk on standard output ended with success.
void tst_BrisoraArchive::fullOutputFails() {
    QFETCH(QStringList, args);
    if (!QFile::exists(QStringLiteral("/dev/full"))) {
        QSKIP("no /dev/full here");
    }
    const Run r =
        runTool(args, m_dir.path(), QStringLiteral("Europe/Madrid"), QStringLiteral("/dev/full"));
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(QStringLiteral("salida estándar")), qPrintable(r.err));
}

void tst_BrisoraArchive::checkFindsDamage() {
    QCOMPARE(runTool({"check"}, m_dir.path()).code, 0);
    ArchiveDir damaged;
    {
        ArchiveDatabase db(damaged.path());
        QCOMPARE(db.open(ArchiveDatabase::Mode::Write), com::S_OK);
        QCOMPARE(db.append(syntheticReadings(0, 3000)), com::S_OK);
        QVERIFY(QSqlQuery(db.connection()).exec(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")));
    }
    QFile f(damaged.path());
    QVERIFY(f.open(QIODevice::ReadWrite));
    f.seek(f.size() / 2);
    f.write(QByteArray(4096, '\x5a'));
    f.close();
    const Run r = runTool({"check"}, damaged.path());
    QCOMPARE(r.code, 1);
    // Regression: a read stopped by the damage ended the table early and the tool said it had
    // succeeded; the failure that was reported named a write.
    const Run exported = runTool({"export"}, damaged.path());
    QCOMPARE(exported.code, 1);
    QVERIFY2(exported.err.contains(QStringLiteral("el archivo está dañado")),
             qPrintable(exported.err));
}

void tst_BrisoraArchive::mistakes_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("said"); // the first line of the error output
    const QString uso = QStringLiteral("Uso: brisora-archive export");
    QTest::newRow("no command") << QStringList{} << "" << 64 << uso;
    QTest::newRow("unknown command")
        << QStringList{"list"} << "" << 64 << "brisora-archive: orden desconocida: list";
    QTest::newRow("unknown option") << QStringList{"export", "--since", "2026-10-25"} << "" << 64
                                    << "brisora-archive: opción desconocida: since";
    QTest::newRow("date without value")
        << QStringList{"export", "--to"} << "" << 64 << "brisora-archive: falta el valor de --to";
    QTest::newRow("bad date") << QStringList{"export", "--from", "25/10/2026"} << "" << 64
                              << "brisora-archive: una fecha se escribe AAAA-MM-DD";
    // Regression: the days the wrong way round gave an empty table and success.
    QTest::newRow("from after to")
        << QStringList{"export", "--from", "2026-10-26", "--to", "2026-10-25"} << "" << 64
        << "brisora-archive: --from (2026-10-26) es posterior a --to (2026-10-25)";
    QTest::newRow("daily, from after to")
        << QStringList{"daily", "--from", "2026-10-26", "--to", "2026-10-24"} << "" << 64
        << "brisora-archive: --from (2026-10-26) es posterior a --to (2026-10-24)";
    QTest::newRow("summary with a range") << QStringList{"summary", "--from", "2026-10-25"} << ""
                                          << 64 << "brisora-archive: summary no admite opciones";
    QTest::newRow("archiving off")
        << QStringList{"export"} << "off" << 1
        << "brisora-archive: el archivo de lecturas está desactivado (BRISORA_ARCHIVE=off)";
    QTest::newRow("no archive") << QStringList{"export"} << "missing.sqlite" << 1 << "";
    QTest::newRow("copy without its archives")
        << QStringList{"copy", "a.sqlite"} << "" << 64 << uso;
    QTest::newRow("password in the URL")
        << QStringList{"export", "--archive", "postgresql://u:s3cret@127.0.0.1:1/d"} << "" << 1
        << "brisora-archive: la URL del archivo lleva una contraseña";
    QTest::newRow("server not there")
        << QStringList{"summary", "--archive", "postgresql://u@127.0.0.1:1/d"} << "" << 1 << "";
}

void tst_BrisoraArchive::mistakes() {
    QFETCH(QStringList, args);
    QFETCH(QString, archive);
    QFETCH(int, code);
    const QString path = archive.isEmpty()   ? m_dir.path()
                         : archive == u"off" ? archive
                                             : m_dir.dir.filePath(archive);
    const Run r = runTool(args, path);
    QFETCH(QString, said);
    QCOMPARE(r.code, code);
    QVERIFY(!r.err.isEmpty());
    if (!said.isEmpty()) {
        QVERIFY2(r.err.startsWith(said), qPrintable(r.err));
    }
    // One language: the usage that follows a mistake is the tool's own Spanish one.
    QVERIFY2(!r.err.contains(QStringLiteral("Usage")), qPrintable(r.err));
    QVERIFY(!r.err.contains(u"s3cret"));
    QVERIFY(!QFile::exists(m_dir.dir.filePath(QStringLiteral("missing.sqlite"))));
}

void tst_BrisoraArchive::copyIntoPostgresTwice() {
    TestArchive db(Backend::Postgres);
    REQUIRE_ARCHIVE(db);
    const QString url = db.server()->url(db.database());
    const QStringList copy{"copy", m_dir.path(), url, "--station", "huerta"};
    const Run first = runTool(copy, {});
    QCOMPARE(first.code, 0);
    QCOMPARE(first.lines, (QStringList{"copiadas: 148", "ya estaban: 0"}));
    const Run second = runTool(copy, {});
    QCOMPARE(second.code, 0);
    QCOMPARE(second.lines, (QStringList{"copiadas: 0", "ya estaban: 148"}));

    // A second station, and the list of both.
    const Run other = runTool({"copy", m_dir.path(), url + QStringLiteral("?station=prado")}, {});
    QCOMPARE(other.code, 0);
    const Run stations = runTool({"stations", "--archive", url}, {});
    QCOMPARE(stations.code, 0);
    QCOMPARE(stations.lines.size(), 3);
    QCOMPARE(stations.lines[0], QStringLiteral("station,count,first,last"));
    QCOMPARE(stations.lines[1], QStringLiteral("huerta,147,2026-10-24T00:00:00.000+02:00,"
                                               "2026-10-27T00:03:00.000+01:00"));
    QVERIFY(stations.lines[2].startsWith(u"prado,147,"));

    // The same tables from either archive; several stations want a name.
    QCOMPARE(runTool({"export", "--archive", url}, {}).code, 1);
    const Run fromServer = runTool({"export", "--archive", url, "--station", "huerta"}, {});
    QCOMPARE(fromServer.code, 0);
    QCOMPARE(fromServer.lines, runTool({"export"}, m_dir.path()).lines);
    const Run dailyServer = runTool({"daily"}, url + QStringLiteral("?station=huerta"));
    QCOMPARE(dailyServer.code, 0);
    QCOMPARE(dailyServer.lines, runTool({"daily"}, m_dir.path()).lines);
    const Run summary = runTool({"summary", "--station", "prado"}, url);
    QCOMPARE(summary.code, 0);
    QVERIFY(summary.lines.contains(QStringLiteral(
        "ticks fallidos: timeout 1 port_lost 0 port_cannot_open 0 checksum 0 stall 0")));
    QCOMPARE(runTool({"check", "--station", "prado"}, url).code, 0);
}

QTEST_GUILESS_MAIN(tst_BrisoraArchive)
#include "tst_BrisoraArchive.moc"
