#include "mqtt/MqttOptions.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_MqttOptions : public QObject {
    Q_OBJECT

private slots:
    void brokerUrl_data();
    void brokerUrl();
    void defaultsFollowTheStation();
    void refusedOptions_data();
    void refusedOptions();
    void passwordFile_data();
    void passwordFile();
    void passwordFileMissingOrTooLarge();
};

void tst_MqttOptions::brokerUrl_data() {
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("tls");

    QTest::newRow("plain, default port")
        << "mqtt://broker.lan" << true << "broker.lan" << 1883 << false;
    QTest::newRow("tls, default port")
        << "mqtts://broker.lan" << true << "broker.lan" << 8883 << true;
    QTest::newRow("port given") << "mqtt://10.0.0.2:1884" << true << "10.0.0.2" << 1884 << false;
    QTest::newRow("trailing slash") << "mqtt://h:1883/" << true << "h" << 1883 << false;
    QTest::newRow("ipv6") << "mqtt://[::1]:1883" << true << "::1" << 1883 << false;
    QTest::newRow("other scheme") << "http://broker:1883" << false << "" << 0 << false;
    QTest::newRow("no scheme") << "broker:1883" << false << "" << 0 << false;
    QTest::newRow("no host") << "mqtt://:1883" << false << "" << 0 << false;
    QTest::newRow("empty") << "" << false << "" << 0 << false;
    QTest::newRow("password in the URL") << "mqtt://u:secret@broker" << false << "" << 0 << false;
    QTest::newRow("path") << "mqtt://broker/topic" << false << "" << 0 << false;
    QTest::newRow("port out of range") << "mqtt://broker:70000" << false << "" << 0 << false;
    QTest::newRow("port zero") << "mqtt://broker:0" << false << "" << 0 << false;
}

void tst_MqttOptions::brokerUrl() {
    QFETCH(QString, url);
    QFETCH(bool, valid);
    mqtt::BrokerAddress address;
    QString error;
    const com::HRESULT hr = mqtt::parseBrokerUrl(url, &address, &error);
    QCOMPARE(com::succeeded(hr), valid);
    if (!valid) {
        QCOMPARE(hr, com::E_INVALIDARG);
        QVERIFY(!error.isEmpty());
        QVERIFY(!error.contains("secret"));
        return;
    }
    QTEST(address.host, "host");
    QTEST(static_cast<int>(address.port), "port");
    QTEST(address.tls, "tls");
}

void tst_MqttOptions::defaultsFollowTheStation() {
    mqtt::MqttOptions o;
    o.url = QStringLiteral("mqtt://broker");
    o.station = QStringLiteral("roof");
    mqtt::ResolvedOptions r;
    QString error;
    QCOMPARE(mqtt::resolveOptions(o, &r, &error), com::S_OK);
    QCOMPARE(r.options.clientId, QStringLiteral("brisora-roof"));
    QCOMPARE(r.options.topicPrefix, QStringLiteral("brisora/roof"));
    QVERIFY(r.discovery);
    QCOMPARE(r.options.qos, 1);

    o.discoveryPrefix = QStringLiteral("off");
    o.topicPrefix = QStringLiteral("home/weather");
    QCOMPARE(mqtt::resolveOptions(o, &r, &error), com::S_OK);
    QVERIFY(!r.discovery);
    QCOMPARE(r.options.topicPrefix, QStringLiteral("home/weather"));
}

void tst_MqttOptions::refusedOptions_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    QTest::newRow("qos 3") << "qos"
                           << "3";
    QTest::newRow("qos -1") << "qos"
                            << "-1";
    QTest::newRow("wildcard prefix") << "topic_prefix"
                                     << "brisora/#";
    QTest::newRow("plus in prefix") << "topic_prefix"
                                    << "a/+/b";
    QTest::newRow("empty level") << "topic_prefix"
                                 << "a//b";
    QTest::newRow("leading slash") << "discovery_prefix"
                                   << "/homeassistant";
    QTest::newRow("no station") << "station"
                                << "";
    QTest::newRow("password file without user") << "password_file"
                                                << "/run/secret";
    QTest::newRow("ca file on plain mqtt") << "ca_file"
                                           << "/etc/ca.pem";
    QTest::newRow("empty queue") << "queue_limit"
                                 << "0";
}

void tst_MqttOptions::refusedOptions() {
    QFETCH(QString, key);
    QFETCH(QString, value);
    mqtt::MqttOptions o;
    o.url = QStringLiteral("mqtt://broker");
    o.station = QStringLiteral("roof");
    if (key == "qos") {
        o.qos = value.toInt();
    } else if (key == "topic_prefix") {
        o.topicPrefix = value;
    } else if (key == "discovery_prefix") {
        o.discoveryPrefix = value;
    } else if (key == "station") {
        o.station = value;
    } else if (key == "password_file") {
        o.passwordFile = value;
    } else if (key == "ca_file") {
        o.caFile = value;
    } else if (key == "queue_limit") {
        o.queueLimit = value.toInt();
    }
    mqtt::ResolvedOptions r;
    QString error;
    QCOMPARE(mqtt::resolveOptions(o, &r, &error), com::E_INVALIDARG);
    QVERIFY(!error.isEmpty());
}

void tst_MqttOptions::passwordFile_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("password");

    QTest::newRow("one line") << QByteArray("s3cret\n") << QByteArray("s3cret");
    QTest::newRow("no newline") << QByteArray("s3cret") << QByteArray("s3cret");
    QTest::newRow("crlf") << QByteArray("s3cret\r\n") << QByteArray("s3cret");
    QTest::newRow("first line only") << QByteArray("s3cret\nnotes\n") << QByteArray("s3cret");
    QTest::newRow("spaces kept") << QByteArray(" a b \n") << QByteArray(" a b ");
    QTest::newRow("empty") << QByteArray() << QByteArray();
}

void tst_MqttOptions::passwordFile() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pw"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QByteArray password;
    QString error;
    QCOMPARE(mqtt::readPasswordFile(path, &password, &error), com::S_OK);
    QTEST(password, "password");
}

void tst_MqttOptions::passwordFileMissingOrTooLarge() {
    QTemporaryDir dir;
    QByteArray password;
    QString error;
    QCOMPARE(mqtt::readPasswordFile(dir.filePath(QStringLiteral("none")), &password, &error),
             com::STG_E_FILENOTFOUND);
    QVERIFY(error.contains("does not exist"));

    const QString big = dir.filePath(QStringLiteral("big"));
    QFile f(big);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, 'x'));
    f.close();
    QCOMPARE(mqtt::readPasswordFile(big, &password, &error), com::E_INVALIDARG);
    QVERIFY(!error.contains("xxxx"));
}

QTEST_GUILESS_MAIN(tst_MqttOptions)
#include "tst_MqttOptions.moc"
