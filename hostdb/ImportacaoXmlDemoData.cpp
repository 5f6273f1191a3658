#include "hostdb/ImportacaoXmlDemoData.h"

#include "hostdb/HostDb.h"
#include "hostdb/InvoiceDemoData.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

#include <QDate>

namespace hostdb {

namespace {

void runNamed(db::Database& d, const QString& sql,
              std::initializer_list<std::pair<const char*, rtl::Variant>> values = {})
{
    db::Params params;
    for (const auto& [name, value] : values)
        params.CreateParam(QString::fromUtf8(name)).SetValue(value);
    d.Execute(sql, params);
}

QString nfeXml(const QString& key, const QString& cnpj, const QString& name, const QString& total)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe>"
                          "<infNFe Id=\"NFe%1\" versao=\"4.00\"><emit><CNPJ>%2</CNPJ><xNome>%3</xNome></emit>"
                          "<total><ICMSTot><vNF>%4</vNF></ICMSTot></total></infNFe></NFe></nfeProc>")
        .arg(key, cnpj, name, total);
}

QString cteXml(const QString& key, const QString& cnpj, const QString& name, const QString& total)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                          "<cteProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><CTe>"
                          "<infCte Id=\"CTe%1\" versao=\"4.00\"><emit><CNPJ>%2</CNPJ><xNome>%3</xNome></emit>"
                          "<vPrest><vTPrest>%4</vTPrest></vPrest></infCte></CTe></cteProc>")
        .arg(key, cnpj, name, total);
}

struct Documento {
    int id;
    const char* especie;
    int numero;
    const char* cnpj;
    const char* nome; // the retrieval row's; a CT-e's XML names its issuer itself
    const char* situacao;
    double valor; // 0: none on the retrieval row
    const char* xmlDownload;
    const char* ciencia;
    const char* origem;
    const char* evento; // the latest manifest event, empty for none
};

// The issuer's state as the demo registers it; an issuer the demo does not
// register keeps the company's.
QString ufEmitenteDemo(const QString& cnpj)
{
    static const std::pair<const char*, const char*> estados[] = {
        {"60746948000112", "SP"}, {"33000167000101", "PR"}, {"02558157000162", "GO"}};
    for (const auto& [documento, uf] : estados)
        if (cnpj == QLatin1StringView(documento))
            return QString::fromLatin1(uf);
    return QStringLiteral("MS");
}

} // namespace

QString chaveDemoImportacaoXml(const QString& cnpj, int modelo, int numero)
{
    QString k = QString::number(codigoUfDemo(ufEmitenteDemo(cnpj))) +
                QDate::currentDate().toString(QStringLiteral("yyMM")) + cnpj.rightJustified(14, u'0') +
                QString::number(modelo).rightJustified(2, u'0') + QStringLiteral("001") +
                QString::number(numero).rightJustified(9, u'0') + u'1' +
                QString::number(numero * 3).rightJustified(8, u'0').right(8);
    int soma = 0, peso = 2;
    for (qsizetype i = k.size() - 1; i >= 0; --i) {
        soma += k[i].digitValue() * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return k + QString::number(resto < 2 ? 0 : 11 - resto);
}

void fillImportacaoXmlDemoData(db::Database& d)
{
    // The documents listed before the intake had its retrieval columns.
    runNamed(d, QStringLiteral(
                    "UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET DHEMI = DATA_EMISSAO,\n"
                    "       SITUACAO_NFE = 'AUTORIZADA', NSU = ID_MDECONSULTARETORNO, HANDLE = '1',\n"
                    "       CIENCIAOPERACAO_CONFIRMADA = 'N', XML_DOWNLOAD = 'N', XML_EXPORTADO = 'N',\n"
                    "       ARQUIVO_XML_INVALIDO = 'N', CHAVE_IMPORTADAMANUAL = 'N', ORIGEM_XML = 'A',\n"
                    "       DATA_HORA_CRIACAO = DATA_EMISSAO, IGNORAR_IMPORTACAO = 0\n"
                    " WHERE DHEMI IS NULL"));
    const Documento documentos[] = {
        {20, "NFE", 30101, "60746948000112", "EMBALAGENS PANTANAL S/A", "AUTORIZADA", 1520.00, "N", "N", "A",
         ""},
        {21, "NFE", 30102, "45543915000181", "SUPERMERCADO CENTRAL LTDA", "AUTORIZADA", 380.90, "N", "S", "A",
         "2"},
        {22, "NFE", 30103, "02558157000162", "AGROPECUARIA BOA VISTA LTDA", "AUTORIZADA", 9870.00, "N", "S",
         "A", "1"},
        {23, "NFE", 30104, "60746948000112", "EMBALAGENS PANTANAL S/A", "AUTORIZADA", 455.00, "N", "S", "A",
         "3"},
        {24, "NFE", 30105, "60746948000112", "EMBALAGENS PANTANAL S/A", "AUTORIZADA", 2210.00, "S", "S", "A",
         "2"},
        {25, "NFE", 30106, "45543915000181", "SUPERMERCADO CENTRAL LTDA", "AUTORIZADA", 730.15, "S", "S", "M",
         ""},
        {26, "NFE", 30107, "11111111000191", "", "CANCELADA", 99.00, "N", "N", "A", ""},
        {27, "CTE", 7795, "33000167000101", "TRANSP D AVILA", "AUTORIZADA", 0, "S", "S", "A", ""},
        {28, "CTE", 7796, "33000167000101", "TRANSP D AVILA", "AUTORIZADA", 0, "S", "S", "A", "X"},
    };
    int evento = 20;
    for (const Documento& m : documentos) {
        const bool cte = QStringView(u"CTE") == QString::fromUtf8(m.especie);
        const QString cnpj = QString::fromUtf8(m.cnpj);
        const QString chave = chaveDemoImportacaoXml(cnpj, cte ? 57 : 55, m.numero);
        runNamed(
            d,
            QStringLiteral("INSERT INTO KORDA_FIS.MDE_CONSULTARETORNO (ID_MDECONSULTARETORNO, "
                           "CODIGO_EMPRESA, NSU, CHAVE,\n"
                           "  HANDLE, DHEMI, TIPO_CONSULTA, SERIE, NNF, SITUACAO_NFE, VALOR_TOTAL, "
                           "CNPJ_EMITENTE, NOME_EMITENTE,\n"
                           "  CIENCIAOPERACAO_CONFIRMADA, XML_DOWNLOAD, XML_EXPORTADO, DATA_HORA_CRIACAO, "
                           "ARQUIVO_XML_INVALIDO,\n"
                           "  CHAVE_IMPORTADAMANUAL, IGNORAR_IMPORTACAO, ORIGEM_XML)\n"
                           "VALUES (:ID, 1, :NSU, :CHAVE, :HANDLE, TRUNC(SYSDATE) + 0.4, :ESPECIE, '1', "
                           ":NUMERO, :SITUACAO,\n"
                           "  :VALOR, :CNPJ, :NOME, :CIENCIA, :XML, :XML, SYSDATE, 'N', 'N', 0, :ORIGEM)"),
            {{"ID", rtl::Variant(m.id)},
             {"NSU", m.origem[0] == 'M' ? rtl::Variant(99999) : rtl::Variant(5000 + m.id)},
             {"CHAVE", rtl::Variant(chave)},
             {"HANDLE", rtl::Variant(m.origem[0] == 'M' ? QStringLiteral("99999") : QString::number(m.id))},
             {"ESPECIE", rtl::Variant(QString::fromUtf8(m.especie))},
             {"NUMERO", rtl::Variant(m.numero)},
             {"SITUACAO", rtl::Variant(QString::fromUtf8(m.situacao))},
             {"VALOR", m.valor > 0 ? rtl::Variant(m.valor) : rtl::Variant()},
             {"CNPJ", rtl::Variant(cnpj)},
             {"NOME", rtl::Variant(QString::fromUtf8(m.nome))},
             {"CIENCIA", rtl::Variant(QString::fromUtf8(m.ciencia))},
             {"XML", rtl::Variant(QString::fromUtf8(m.xmlDownload))},
             {"ORIGEM", rtl::Variant(QString::fromUtf8(m.origem))}});
        if (m.xmlDownload[0] == 'S') {
            const QString xml =
                cte ? cteXml(chave, cnpj, QStringLiteral("TRANSPORTES D'AVILA LTDA"),
                             QStringLiteral("%1.00").arg(1000 + m.numero % 1000))
                    : nfeXml(chave, cnpj, QString::fromUtf8(m.nome), QString::number(m.valor, 'f', 2));
            runNamed(
                d,
                QStringLiteral("INSERT INTO KORDA_FIS.MDE_XMLNFE (ID_XMLNFE, CHAVE, ID_MDECONSULTARETORNO,\n"
                               "  TIPO_CONSULTA, ARQUIVO_XML) VALUES (:IDX, :CHAVE, :ID, :ESPECIE, :XML)"),
                {{"IDX", rtl::Variant(9000 + m.id)},
                 {"CHAVE", rtl::Variant(chave)},
                 {"ID", rtl::Variant(m.id)},
                 {"ESPECIE", rtl::Variant(QString::fromUtf8(m.especie))},
                 {"XML", rtl::Variant(xml)}});
        }
        if (m.evento[0] != '\0')
            runNamed(d,
                     QStringLiteral(
                         "INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO,\n"
                         "  DATA_EVENTO, EVENTO, JUSTIFICATIVA, USUARIO, WEBSERVICE_RETORNO)\n"
                         "VALUES (:ID, :CHAVE, SYSDATE - 0.1, :EVENTO, NULL, 'DEMO',\n"
                         "  '<retEnvEvento><cStat>135</cStat><xMotivo>Evento "
                         "registrado</xMotivo></retEnvEvento>')"),
                     {{"ID", rtl::Variant(evento++)},
                      {"CHAVE", rtl::Variant(chave)},
                      {"EVENTO", rtl::Variant(QString::fromUtf8(m.evento))}});
    }
}

void registerImportacaoXmlDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillImportacaoXmlDemoData);
}

} // namespace hostdb
