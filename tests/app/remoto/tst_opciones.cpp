// The console's command line for following a service, the feed's address made from the
// service's, and the token file read with its bounds.

#include "remoto/clsOpcionesRemoto.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_opciones : public QObject {
    Q_OBJECT

private slots:
    void argumentos_data();
    void argumentos();
    void alimentacion_data();
    void alimentacion();
    void token_data();
    void token();
    void tokenQueNoSeLee();
};

void tst_opciones::argumentos_data() {
    QTest::addColumn<QStringList>("argumentos");
    QTest::addColumn<bool>("remoto");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("token");
    QTest::addColumn<bool>("error");
    QTest::newRow("none") << QStringList{"Brisora"} << false << QString() << QString() << false;
    QTest::newRow("others left alone") << QStringList{"Brisora", "-platform", "offscreen"} << false
                                       << QString() << QString() << false;
    QTest::newRow("remote") << QStringList{"Brisora", "--remote", "http://shed:8470"} << true
                            << "http://shed:8470" << QString() << false;
    QTest::newRow("remote= and token=")
        << QStringList{"Brisora", "--remote=https://shed/brisora", "--token-file=/run/t"} << true
        << "https://shed/brisora"
        << "/run/t" << false;
    QTest::newRow("token first") << QStringList{"Brisora", "--token-file", "/run/t", "--remote",
                                                "http://shed:8470"}
                                 << true << "http://shed:8470"
                                 << "/run/t" << false;
    QTest::newRow("remote without value")
        << QStringList{"Brisora", "--remote"} << true << QString() << QString() << true;
    QTest::newRow("empty remote=")
        << QStringList{"Brisora", "--remote="} << true << QString() << QString() << true;
    QTest::newRow("token without remote") << QStringList{"Brisora", "--token-file", "/run/t"}
                                          << false << QString() << "/run/t" << true;
    QTest::newRow("token without value")
        << QStringList{"Brisora", "--remote", "http://shed:8470", "--token-file"} << true
        << "http://shed:8470" << QString() << true;
    QTest::newRow("not http") << QStringList{"Brisora", "--remote", "ftp://shed"} << true
                              << "ftp://shed" << QString() << true;
}

void tst_opciones::argumentos() {
    QFETCH(QStringList, argumentos);
    QFETCH(bool, remoto);
    QFETCH(QString, url);
    QFETCH(QString, token);
    QFETCH(bool, error);
    const auto o = clsOpcionesRemoto::opcfntDeArgumentos(argumentos);
    QCOMPARE(o.strError.isEmpty(), !error);
    QCOMPARE(o.bRemoto, remoto);
    if (!error) {
        QCOMPARE(o.urlServicio.toString(), url);
    }
    QCOMPARE(o.strArchivoToken, token);
}

void tst_opciones::alimentacion_data() {
    QTest::addColumn<QString>("servicio");
    QTest::addColumn<QString>("feed");
    QTest::newRow("plain") << "http://127.0.0.1:8470"
                           << "ws://127.0.0.1:8470/api/live";
    QTest::newRow("trailing slash") << "http://shed:8470/"
                                    << "ws://shed:8470/api/live";
    QTest::newRow("behind a proxy") << "https://example.org/brisora/"
                                    << "wss://example.org/brisora/api/live";
    QTest::newRow("IPv6") << "http://[::1]:8470"
                          << "ws://[::1]:8470/api/live";
    QTest::newRow("websocket scheme") << "ws://shed:8470" << QString();
    QTest::newRow("no host") << "http:///api" << QString();
    QTest::newRow("password in address") << "http://me:secret@shed:8470" << QString();
    QTest::newRow("query") << "http://shed:8470/?token=x" << QString();
    QTest::newRow("fragment") << "http://shed:8470/#x" << QString();
    QTest::newRow("not a url") << "shed:8470" << QString();
}

void tst_opciones::alimentacion() {
    QFETCH(QString, servicio);
    QFETCH(QString, feed);
    QString strMotivo;
    const QUrl url = clsOpcionesRemoto::urlfntAlimentacion(QUrl(servicio), &strMotivo);
    QCOMPARE(url.toString(), feed);
    QCOMPARE(strMotivo.isEmpty(), !feed.isEmpty());
    // What is refused is never repeated back with a password in it.
    QVERIFY(!strMotivo.contains(QStringLiteral("secret")));
}

void tst_opciones::token_data() {
    QTest::addColumn<QByteArray>("contenido");
    QTest::addColumn<QByteArray>("token");
    QTest::newRow("bare") << QByteArray("s3cr3t") << QByteArray("s3cr3t");
    QTest::newRow("line with CRLF and spaces")
        << QByteArray("  s3cr3t \r\nsecond line\n") << QByteArray("s3cr3t");
    QTest::newRow("largest") << QByteArray(4096, 'k') << QByteArray(4096, 'k');
    QTest::newRow("too large") << QByteArray(4097, 'k') << QByteArray();
    QTest::newRow("empty") << QByteArray() << QByteArray();
    QTest::newRow("blank first line") << QByteArray("\ns3cr3t\n") << QByteArray();
    QTest::newRow("space inside") << QByteArray("s3 cr3t") << QByteArray();
    QTest::newRow("control character") << QByteArray("s3\x01"
                                                     "cr3t")
                                       << QByteArray();
    QTest::newRow("not ASCII") << QByteArray("s3\xc3\xa9") << QByteArray();
}

void tst_opciones::token() {
    QFETCH(QByteArray, contenido);
    QFETCH(QByteArray, token);
    QTemporaryDir dir;
    QFile archivo(dir.filePath(QStringLiteral("token")));
    QVERIFY(archivo.open(QIODevice::WriteOnly));
    archivo.write(contenido);
    archivo.close();
    QByteArray bytLeido;
    QString strError;
    QCOMPARE(clsOpcionesRemoto::bfntLeeToken(archivo.fileName(), &bytLeido, &strError),
             !token.isEmpty());
    QCOMPARE(bytLeido, token);
    QCOMPARE(strError.isEmpty(), !token.isEmpty());
    if (!contenido.isEmpty()) {
        // The reason names the file, never what is in it.
        QVERIFY(!strError.toUtf8().contains(contenido.left(6).trimmed()));
    }
}

void tst_opciones::tokenQueNoSeLee() {
    QTemporaryDir dir;
    QByteArray bytLeido;
    QString strError;
    const QString strArchivo = dir.filePath(QStringLiteral("missing"));
    QVERIFY(!clsOpcionesRemoto::bfntLeeToken(strArchivo, &bytLeido, &strError));
    QVERIFY(bytLeido.isEmpty());
    QVERIFY2(strError.contains(strArchivo), qPrintable(strError));
    // A folder is not a token file either.
    QVERIFY(!clsOpcionesRemoto::bfntLeeToken(dir.path(), &bytLeido, &strError));
}

QTEST_GUILESS_MAIN(tst_opciones)
#include "tst_opciones.moc"
