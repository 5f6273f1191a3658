#include "host/DemoPeers.h"

#include "fakes/docmanager/FakeDocManagerNfse.h"
#include "fakes/docmanager/FakeDocManagerStore.h"
#include "fakes/monitoring/FakeMonitoring.h"
#include "fakes/sefaz/FakeSefaz.h"
#include "fakes/sefaz/SelfSignedCertificate.h"
#include "hostdb/GerenciadorDemoData.h"
#include "hostdb/NfseDemoData.h"
#include "hostdb/SegundaGeracaoDemoData.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTextStream>

DemoPeers::DemoPeers() = default;

DemoPeers::~DemoPeers() = default;

void DemoPeers::start()
{
    startDocumentManager();
    startMonitoring();
    fakes::provideDemoCertificate();
    provideComponentSettings();
    if (!qEnvironmentVariableIsEmpty("KORDA_SEFAZ_URL"))
        return;
    // The module reads the address when it first talks to the authority and
    // keeps it: the stand-in lives as long as the process, through every
    // session a test opens in it.
    static fakes::FakeSefaz* sefaz = new fakes::FakeSefaz;
    qputenv("KORDA_SEFAZ_URL", sefaz->url().toString().toUtf8());
    QTextStream(stderr) << "korda-host: SEFAZ de demonstração em " << sefaz->url().toString() << Qt::endl;
}

void DemoPeers::provideComponentSettings()
{
    // The CT-e and MDF-e components' own settings files, as an installation
    // has them beside the program; the company's parameters fill them in.
    const QDir folder(QCoreApplication::applicationDirPath());
    for (const char* name : {"cteConfig.ini", "mdfeConfig.ini"}) {
        QFile file(folder.filePath(QString::fromLatin1(name)));
        if (!file.exists() && file.open(QIODevice::WriteOnly))
            file.write("[Componente]\n");
    }
}

void DemoPeers::startDocumentManager()
{
    m_docManager = std::make_unique<fakes::FakeDocManager>();
    m_store = std::make_unique<fakes::ManagerStore>(*m_docManager);
    m_nfse = std::make_unique<fakes::NfseStore>(*m_docManager);
    const QString cnpj = QString::fromUtf16(hostdb::DemoEdocCnpj);
    m_store->setLogin(cnpj, QString::fromUtf16(hostdb::DemoEdocGrupo),
                      QString::fromUtf16(hostdb::DemoEdocUsuario), QString::fromUtf16(hostdb::DemoEdocSenha));
    for (const hostdb::DemoEdocDocumento& d : hostdb::demoEdocDocumentos()) {
        fakes::StoredDocument s;
        s.kind = QStringLiteral("nfe");
        s.key = d.chave;
        s.situation = d.situacao;
        s.number = QString::number(d.numero);
        s.series = QStringLiteral("1");
        if (d.situacao == u"REJEITADA") {
            s.code = QStringLiteral("225");
            s.reason = QStringLiteral("Rejeicao: Falha no Schema XML da NFe");
        } else {
            s.code = QStringLiteral("100");
            s.reason = QStringLiteral("Autorizado o uso da NF-e");
            s.xml = QStringLiteral("<nfeProc versao=\"4.00\"><NFe><infNFe Id=\"NFe%1\"/></NFe></nfeProc>")
                        .arg(d.chave);
        }
        m_store->add(cnpj, s);
        m_docManager->servePrint(QStringLiteral("nfe"), d.chave, fakes::FakeDocManager::samplePdf(d.chave));
    }
    // The authorised NFS-e the city hall holds.
    fakes::NfseDocument nfse;
    nfse.integrationId = QString::number(hostdb::DemoNfseAutorizada);
    nfse.number = QString::number(hostdb::DemoNfseAutorizadaNumero);
    nfse.series = QStringLiteral("1");
    nfse.protocol = QString::fromUtf16(hostdb::DemoNfseAutorizadaProtocolo);
    m_nfse->add(nfse);
    // The NFS-e component's database, where the key dialog of a rejected
    // NFS-e writes the city hall's key.
    if (const QString banco = m_nfse->componentDatabase(); !banco.isEmpty())
        qputenv("KORDA_EDOC_NFSE_BANCO", banco.toUtf8());
    // The service's signing certificate of each kind, valid as long as the
    // in-process components' demo certificate.
    const QString validade =
        QDateTime::currentDateTime().addDays(40).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    for (const char* tipo : {"nfe", "cte", "mdfe", "nfse"})
        m_store->setCertificateExpiry(QString::fromLatin1(tipo), validade);
    m_nfse->setCertificateExpiry(validade);
    // A supplier's NF-e 3.10 for the import by key (the second-generation form).
    m_docManager->serveNfeXml(hostdb::chaveDemoNFe310(), hostdb::demoNFe310());
    // The demo rows take the port when the database is built, after this.
    qputenv("KORDA_EDOC_DEMO_PORTA", m_docManager->portText().toUtf8());
    QTextStream(stderr) << "korda-host: Manager eDoc de demonstração em " << m_docManager->baseUrl()
                        << Qt::endl;
}

void DemoPeers::startMonitoring()
{
    m_monitoring = std::make_unique<fakes::FakeMonitoring>();
    if (!m_monitoring->start())
        return;
    m_monitoring->servesDemo();
    qputenv("KORDA_MONITORAMENTO_DEMO_PORTA", m_monitoring->baseUrl().section(u':', -1).toUtf8());
    // The stand-in's Trafegus serves any registered application code.
    if (qEnvironmentVariableIsEmpty("KORDA_TRAFEGUS_APP"))
        qputenv("KORDA_TRAFEGUS_APP", QByteArrayLiteral("100"));
    QTextStream(stderr) << "korda-host: monitoramento de viagens de demonstração em "
                        << m_monitoring->baseUrl() << Qt::endl;
}
