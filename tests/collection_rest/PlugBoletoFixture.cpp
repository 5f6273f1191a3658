#include "tests/collection_rest/PlugBoletoFixture.h"

#include "module/framework/U_InstanciasGlobais.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "hostdb/HostDb.h"
#include "hostdb/StandIns.h"

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

QSettings configuracao()
{
    return QSettings(QStringLiteral("Korda"), QStringLiteral("NotaEntrada"));
}

struct Coluna {
    const char* nome;
    db::FieldType tipo;
};

const Coluna kColunas[] = {{"SEQUENCIAL_TITULO_RECEBER", db::FieldType::Float},
                           {"ID_INTEGRACAO_PLUGBOLETO", db::FieldType::String},
                           {"NUMERO_TITULO_BANCO", db::FieldType::String},
                           {"NUMERO_TITULO", db::FieldType::String},
                           {"SEQ_CONTA_CORRENTE_DEFAULT", db::FieldType::Float},
                           {"CODIGO_BANCO", db::FieldType::Float},
                           {"NOME_CLIENTE", db::FieldType::String},
                           {"DATA_VENCIMENTO", db::FieldType::DateTime},
                           {"VALOR", db::FieldType::Float},
                           {"DESCONTO_ABATIMENTO", db::FieldType::Float},
                           {"VALOR_MULTA", db::FieldType::Float},
                           {"DIAS_PROTESTO", db::FieldType::Float},
                           {"hibrido", db::FieldType::String},
                           {"CNPJ", db::FieldType::String},
                           {"conta_homologada", db::FieldType::String},
                           {"TIPO_IMPRESSAO_PLUGBOLETO", db::FieldType::Integer}};

} // namespace

void PlugBoletoTest::SetUp()
{
    hostdb::registerStandIns();
    try {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
    }
    db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()), QStringLiteral("DEMO"), 100);
    DefineBancoDadosRotinas(banco.get());
    ASSERT_TRUE(producao.start());
    ASSERT_TRUE(homologacao.start());

    // Settings of this test only: test programs run side by side, each with
    // its own loopback ports.
    const QFileInfo arquivo(configuracao().fileName());
    m_pastaConfiguracao = arquivo.dir().absolutePath();
    m_pastaConfiguracao.chop(arquivo.dir().dirName().size() + 1);
    ASSERT_TRUE(m_configuracao.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_configuracao.path());
    QSettings s = configuracao();
    ASSERT_TRUE(s.fileName().startsWith(m_configuracao.path())) << s.fileName().toStdString();
    s.setValue(QStringLiteral("PlugBoleto/Producao"), producao.mainUrl());
    s.setValue(QStringLiteral("PlugBoleto/ProducaoImpressao"), producao.printUrl());
    s.setValue(QStringLiteral("PlugBoleto/Homologacao"), homologacao.mainUrl());
    s.setValue(QStringLiteral("PlugBoleto/HomologacaoImpressao"), homologacao.printUrl());
    s.setValue(QStringLiteral("PlugBoleto/CnpjSoftwareHouse"), QStringLiteral("11222333000181"));
    s.setValue(QStringLiteral("PlugBoleto/TokenSoftwareHouse"), QString::fromLatin1(Token));
    s.setValue(QStringLiteral("PlugBoleto/CnpjCedente"), QStringLiteral("99888777000166"));
    s.setValue(QStringLiteral("PlugBoleto/TempoLimiteMs"), 5000);

    exec(QStringLiteral("INSERT INTO KORDA_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, NUMERO_CONTA, "
                        "TIPO_REMESSA) VALUES (10, '12345-0', 'CNAB240')"));
    Q_Observacao.SetDatabase(banco.get());
    Q_Observacao.SQL.Add(QStringLiteral("SELECT OBSERVACAO_BOLETO FROM KORDA_FIN.CONTA_CORRENTE"));
    Q_Observacao.SQL.Add(QStringLiteral(" WHERE SEQUENCIAL_CONTA_CORRENTE = :SEQ_CONTA_CORRENTE_DEFAULT"));
    Q_Observacao.SetDataSource(&dsTitulos);
    criaTitulos();
}

void PlugBoletoTest::TearDown()
{
    Q_Observacao.Close();
    dsTitulos.SetDataSet(nullptr);
    m_titulos.reset();
    if (!m_pastaConfiguracao.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_pastaConfiguracao);
    // The composer creates the search dialog it offers on first use: freed
    // with the test, while the application object still exists.
    AplicacaoModulo().LiberaTudo();
    DefineBancoDadosRotinas(nullptr);
}

void PlugBoletoTest::criaTitulos()
{
    dsTitulos.SetDataSet(nullptr);
    m_titulos = std::make_unique<db::MemDataset>();
    for (const Coluna& c : kColunas)
        if (!m_semColunas.contains(QString::fromLatin1(c.nome)))
            m_titulos->AddField(QString::fromLatin1(c.nome), c.tipo, 200);
    m_titulos->CreateDataSet();
    dsTitulos.SetDataSet(m_titulos.get());
}

void PlugBoletoTest::semColuna(const char* coluna)
{
    m_semColunas << QString::fromLatin1(coluna);
    criaTitulos();
}

void PlugBoletoTest::titulo(double sequencial, const QString& nossoNumero,
                            std::initializer_list<std::pair<const char*, rtl::Variant>> colunas)
{
    exec(QStringLiteral("INSERT INTO KORDA_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, NUMERO_TITULO, "
                        "VALOR, CODIGO_CLIENTE, CODIGO_REPRESENTANTE) VALUES (%1, 'NF %1', 1234.56, 77, 8)")
             .arg(sequencial));
    titulos().Append();
    titulos().FieldByName(QStringLiteral("SEQUENCIAL_TITULO_RECEBER")).SetAsFloat(sequencial);
    titulos().FieldByName(QStringLiteral("NUMERO_TITULO_BANCO")).SetAsString(nossoNumero);
    titulos()
        .FieldByName(QStringLiteral("NUMERO_TITULO"))
        .SetAsString(QStringLiteral("NF %1").arg(sequencial));
    titulos().FieldByName(QStringLiteral("SEQ_CONTA_CORRENTE_DEFAULT")).SetAsFloat(10);
    titulos().FieldByName(QStringLiteral("CODIGO_BANCO")).SetAsFloat(237);
    titulos().FieldByName(QStringLiteral("NOME_CLIENTE")).SetAsString(QStringLiteral("FRIGORÍFICO ÁGUA BOA"));
    titulos()
        .FieldByName(QStringLiteral("DATA_VENCIMENTO"))
        .SetValue(rtl::Variant::fromDateTime(rtl::EncodeDate(2025, 3, 14)));
    titulos().FieldByName(QStringLiteral("VALOR")).SetAsFloat(1234.56);
    for (const auto& [nome, valor] : colunas)
        titulos().FieldByName(QString::fromLatin1(nome)).SetValue(valor);
    titulos().Post();
}

void PlugBoletoTest::observacao(const QString& texto)
{
    db::Params p;
    p.CreateParam(QStringLiteral("T")).SetAsString(texto);
    try {
        banco->Execute(QStringLiteral("UPDATE KORDA_FIN.CONTA_CORRENTE SET OBSERVACAO_BOLETO = :T "
                                      "WHERE SEQUENCIAL_CONTA_CORRENTE = 10"),
                       p);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << e.text().toStdString();
    }
}

void PlugBoletoTest::exec(const QString& sql)
{
    try {
        banco->Execute(sql);
    } catch (const db::DbError& e) {
        ADD_FAILURE() << sql.toStdString() << ": " << e.text().toStdString();
    }
}

rtl::Variant PlugBoletoTest::valor(const QString& sql)
{
    db::Query q(banco.get());
    q.SQL.SetText(sql);
    q.Open();
    return q.IsEmpty() ? rtl::Variant() : q.Fields(0).Value();
}

QStringList PlugBoletoTest::linhas(const QString& sql)
{
    db::Query q(banco.get());
    q.SQL.SetText(sql);
    q.Open();
    QStringList r;
    for (; !q.Eof(); q.Next())
        r << q.Fields(0).AsString();
    return r;
}

QStringList PlugBoletoTest::historico()
{
    return linhas(QStringLiteral("SELECT RESULTADO || '|' || MENSAGEM FROM KORDA_FIN.HISTORICO_PLUGBOLETO "
                                 "ORDER BY ID_HISTORICO_PLUGBOLETO"));
}
