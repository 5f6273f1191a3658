#include "tests/collection_boleto/BoletoFixture.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto_Campos.h"
#include "module/framework/U_RotinasGlobais_Acesso.h"

#include "hostdb/HostDb.h"

#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/rtl/DateTime.h"

namespace {

using V = rtl::Variant;

const char* const kTextos[] = {"LOCAL_PAGAMENTO",
                               "CIDADE",
                               "LINHA_DIGITAVEL_RECIB_PAGADOR",
                               "VENCIMENTO_JULIANO",
                               "PARCELA",
                               "NOME_CEDENTE",
                               "NOME_BENEFICIARIO",
                               "ENDERECO_CEDENTE",
                               "COMPLEMENTO_CEDENTE",
                               "IDENTIFICACAO_EMPRESA_COBRANCA",
                               "CODIGO_EMPRESA_BANCO",
                               "CODIGO_CEDENTE",
                               "DIGITO_CEDENTE",
                               "CODIGO_CEDENTE_DAYCOVAL",
                               "DIGITO_CEDENTE_DAYCOVAL",
                               "OPERACAO_DAYCOVAL",
                               "CONTA_CORRENTE_DEFAULT",
                               "DIGITO_CONTA_CORRENTE_DEFAULT",
                               "TIPO_CONTA",
                               "USO_BANCO_COBRANCA",
                               "CIP",
                               "BOLETO_RESPONSABILIDADE",
                               "ACEITE_COBRANCA",
                               "CODIGO_CONVENIO_PAGAMENTO",
                               "NUMERO_TITULO",
                               "CARTEIRA_IMPRESSAO",
                               "CARTEIRA",
                               "ESPECIE_BOLETO",
                               "NOME_CLIENTE",
                               "TIPO_INSCRICAO",
                               "CNPJ_CLIENTE",
                               "ENDERECO",
                               "CEP",
                               "BAIRRO",
                               "UF",
                               "SACADOR_AVALISTA",
                               "SACADOR_AVALISTA_CNPJ",
                               "CODIGO_CLIENTE_REPRESENTANTE",
                               "DATA_PROTESTO"};
const char* const kNumeros[] = {"CODIGO_BANCO",
                                "BANCO_CORRESPONDENTE",
                                "TIPO_IDENTIFICADOR_BOLETO",
                                "COBRANCA_REGISTRADA",
                                "IMPRIME_ENDERECO_CEDENTE",
                                "IMPRIME_DIGITO_VERIFICADOR",
                                "NOSSO_NUMERO_REGRA_PADRAO",
                                "TIPO_COBRANCA_CARTEIRA",
                                "VALOR",
                                "VALOR_DESCONTO",
                                "MORA_DIARIA",
                                "DESCONTO_ABATIMENTO",
                                "IMPRIME_SACADOR_AVALISTA",
                                "SEQUENCIAL_TITULO_RECEBER",
                                "SEQ_CONTA_CORRENTE_DEFAULT",
                                "EMPRESA_LOCAL",
                                "NOTA_SAIDA",
                                "MULTA",
                                "VALOR_MULTA",
                                "DIAS_PROTESTO",
                                "PERCENTUAL_MORA_DIARIA",
                                "DESCONTO"};
const char* const kDatas[] = {"DATA_VENCIMENTO", "DATA_EMISSAO", "DATA_DESCONTO"};

db::FieldType tipoDe(const V& v)
{
    switch (v.type()) {
    case V::Type::String:
        return db::FieldType::String;
    case V::Type::DateTime:
        return db::FieldType::DateTime;
    default:
        return db::FieldType::Float;
    }
}

} // namespace

FonteBoleto::FonteBoleto()
{
    for (const char* c : kTextos)
        m_dados.AddField(QString::fromLatin1(c), db::FieldType::String, 4000);
    for (const char* c : kNumeros)
        m_dados.AddField(QString::fromLatin1(c), db::FieldType::Float);
    for (const char* c : kDatas)
        m_dados.AddField(QString::fromLatin1(c), db::FieldType::DateTime);
    m_dados.CreateDataSet();
    m_dados.Append();
    m_dados.Post();
    set("CODIGO_BANCO", 237.0)
        .set("SEQUENCIAL_TITULO_RECEBER", 501.0)
        .set("SEQ_CONTA_CORRENTE_DEFAULT", 10.0)
        .set("CIDADE", QStringLiteral("CAMPO GRANDE"))
        .set("CODIGO_CEDENTE", QStringLiteral("12345"))
        .set("DIGITO_CEDENTE", QStringLiteral("6"))
        .set("CONTA_CORRENTE_DEFAULT", QStringLiteral("12345"))
        .set("DIGITO_CONTA_CORRENTE_DEFAULT", QStringLiteral("0"))
        .set("CARTEIRA", QStringLiteral("09"))
        .set("NUMERO_TITULO", QStringLiteral("NF 1234/1"))
        .set("TIPO_IDENTIFICADOR_BOLETO", 4.0)
        .set("COBRANCA_REGISTRADA", 1.0)
        .set("TIPO_COBRANCA_CARTEIRA", 0.0)
        .set("VALOR", 1000.0)
        .set("DATA_VENCIMENTO", V::fromDateTime(rtl::EncodeDate(2025, 2, 22)))
        .set("DATA_EMISSAO", V::fromDateTime(rtl::EncodeDate(2025, 1, 23)))
        .set("NOME_CLIENTE", QStringLiteral("FRIGORIFICO BOM BOI LTDA"))
        .set("TIPO_INSCRICAO", QStringLiteral("J"))
        .set("CNPJ_CLIENTE", QStringLiteral("12.345.678/0001-95"))
        .set("ENDERECO", QStringLiteral("RUA DAS FLORES, 10"))
        .set("CEP", QStringLiteral("79000000"))
        .set("BAIRRO", QStringLiteral("CENTRO"))
        .set("UF", QStringLiteral("MS"))
        .set("EMPRESA_LOCAL", 1.0)
        .set("NOTA_SAIDA", 4321.0);
}

FonteBoleto& FonteBoleto::set(const char* coluna, const rtl::Variant& valor)
{
    m_dados.Edit();
    m_dados.FieldByName(QString::fromLatin1(coluna)).SetValue(valor);
    m_dados.Post();
    return *this;
}

void linhaUnica(db::MemDataset& d, std::initializer_list<std::pair<const char*, rtl::Variant>> colunas,
                bool comLinha)
{
    d.Close();
    if (d.FieldCount() == 0) {
        for (const auto& [nome, valor] : colunas)
            d.AddField(QString::fromLatin1(nome), tipoDe(valor), 200);
    }
    d.CreateDataSet();
    if (!comLinha)
        return;
    d.Append();
    for (const auto& [nome, valor] : colunas)
        d.FieldByName(QString::fromLatin1(nome)).SetValue(valor);
    d.Post();
}

void BoletoTest::SetUp()
{
    try {
        banco = hostdb::createDatabase(QStringLiteral(":memory:"));
    } catch (const db::DbError& e) {
        FAIL() << e.text().toStdString() << " | " << e.detail().toStdString();
    }
    DefineBancoDadosRotinas(banco.get());
    linhaUnica(parametros, {{"DESCONTO_ABATIMENTO_BOLETO", 0.0}});
    linhaUnica(parametrosFinanceiro, {{"IMPRIME_COMPROVANTE_ENTREGA", 0.0}});
    linhaUnica(dadosCedente, {{"CEDENTE", QStringLiteral("FRIGORIFICO KORDA S/A")},
                              {"CGC", QStringLiteral("01.234.567/0001-89")},
                              {"ENDERECO", QStringLiteral("AV. INDUSTRIAL, 500")},
                              {"CEP", QStringLiteral("79100-000")},
                              {"BAIRRO", QStringLiteral("DISTRITO")},
                              {"CIDADE", QStringLiteral("CAMPO GRANDE")},
                              {"UF", QStringLiteral("MSX")}});
    estado.Q_Parametros = &parametros;
    estado.Q_ParametrosFinanceiro = &parametrosFinanceiro;
    estado.Q_DadosCedente = &dadosCedente;
    estado.Q_AgenciaBoleto = &agencia;
    estado.Codigo_Banco = 237;
    estado.NumeroBoletoTitulo = QStringLiteral("123");
}

void BoletoTest::TearDown()
{
    DefineBancoDadosRotinas(nullptr);
}

void BoletoTest::exec(const char* sql)
{
    try {
        banco->Execute(QString::fromUtf8(sql));
    } catch (const db::DbError& e) {
        ADD_FAILURE() << sql << ": " << e.text().toStdString();
    }
}

void BoletoTest::preenche()
{
    linhaUnica(agencia, {{"CODIGO_AGENCIA_DEFAULT", QStringLiteral("1234")},
                         {"DIGITO_AGENCIA_DEFAULT", QStringLiteral("5")},
                         {"CODIGO_AGENCIA_CORRESPONDENTE", QStringLiteral("0057")},
                         {"DIGITO_AGENCIA_CORRESPONDENTE", QStringLiteral("1")},
                         {"NUMERO_CONTA_CORRESPONDENTE", QStringLiteral("12345")},
                         {"DIGITO_CONTA_CORRESPONDENTE", QStringLiteral("7")},
                         {"POSTO_AGENCIA", QStringLiteral("02")}});
    estado.Codigo_Banco = fonte.dataset().FieldByName(QStringLiteral("CODIGO_BANCO")).AsFloat();
    PreencheBoleto(gbBoleto, fonte.dataset(), estado);
}
