#include "hostdb/ModelosDemoData.h"

#include "hostdb/DemoData.h"
#include "hostdb/DemoSql.h"
#include "hostdb/DocumentosDemoData.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/office/NewDocument.h"

namespace hostdb {

namespace {

QByteArray odt(const QStringList& paragraphs)
{
    return office::newTextPackage(office::PackageKind::Odt,
                                  office::paragraphsXml(office::PackageKind::Odt, paragraphs));
}

constexpr char relatorioClientes[] =
    R"({"format": "korda-report", "version": 1, "name": "RelacaoClientes", "title": "Relação de Clientes",)"
    R"( "source": "CLIENTES", "bands": [)"
    R"({"type": "title", "name": "TitleBand1", "height": 30, "controls": [{"type": "label", "name": "Titulo",)"
    R"( "left": 0, "top": 4, "width": 400, "height": 20, "text": "Relação de Clientes"}]},)"
    R"({"type": "detail", "name": "DetailBand1", "height": 18, "controls": [{"type": "data", "name": "Nome",)"
    R"( "left": 0, "top": 0, "width": 400, "height": 16, "field": "NOME"}, {"type": "data", "name": "Cidade",)"
    R"( "left": 410, "top": 0, "width": 200, "height": 16, "field": "CIDADE"}]}]})";

} // namespace

void fillModelosDemoData(db::Database& d)
{
    run(d, "INSERT INTO KORDA.GRUPO_DOCUMENTO (ID_GRUPO_DOCUMENTO, DESCRICAO) VALUES (901, 'EXPEDIÇÃO')");
    run(d,
        "INSERT INTO KORDA.GRUPO_DOCUMENTO_PASTA (ID_GRUPO_DOCUMENTO_PASTA, ID_GRUPO_DOCUMENTO, DESCRICAO) "
        "VALUES (901, 901, 'TERMOS E CONTRATOS')");
    run(d, "INSERT INTO KORDA.GRUPO_DOCUMENTO_USUARIO (ID_GRUPO_DOCUMENTO, USUARIO) VALUES (901, :U)",
        {QString::fromUtf16(DemoUser)});

    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, MODELO, NOME_ARQUIVO, "
        "ID_GRUPO_DOCUMENTO_PASTA) VALUES (:ID, 'Termo de Compromisso de Carga', 'D', :M, "
        "'termo_compromisso.odt', "
        "901)",
        {DemoModeloTermoCompromisso,
         odt({QStringLiteral("TERMO DE COMPROMISSO"),
              QStringLiteral(
                  "O motorista da carga <<SEQUENCIAL_ROMANEIO>>, com <<NOTAS>> notas fiscais no valor "
                  "de R$ <<VALOR>>, compromete-se a entregá-la em perfeito estado."),
              QStringLiteral("Emitido em <<EMISSAO>>.")})});
    // Company 1's commitment term: the managers' "Termo Compromisso" on load
    // list 9050 prints it.
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET ID_DOCUMENTO_TERMO_COMPROMISSO = :ID WHERE CODIGO_EMPRESA = 1",
        {DemoModeloTermoCompromisso});
    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO_PARAMETRO, ID_MODELO_DOCUMENTO, "
        "NOME, "
        "LABEL, TIPO, TAMANHO, ORDEM) VALUES (9101, :ID, 'SEQUENCIAL_ROMANEIO', 'Cargas', 'Lista de "
        "Valores', "
        "150, 41)",
        {DemoModeloTermoCompromisso});
    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO_PARAMETRO, ID_MODELO_DOCUMENTO, "
        "NOME, "
        "LABEL, TIPO, TAMANHO, ORDEM) VALUES (9102, :ID, 'EMISSAO', 'Emissão', 'Data', 90, 42)",
        {DemoModeloTermoCompromisso});
    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, "
        "COMANDO_SQL, PESQUISA) VALUES (9101, :ID, 'CARGAS', :S, 0)",
        {DemoModeloTermoCompromisso,
         QStringLiteral("SELECT N.SEQUENCIAL_ROMANEIO, COUNT(*) AS NOTAS, SUM(N.VALOR_TOTAL) AS VALOR, "
                        "TO_CHAR(:EMISSAO, 'DD/MM/YYYY') AS EMISSAO FROM KORDA_MAT.NOTA_SAIDA N "
                        "WHERE TO_CHAR(N.SEQUENCIAL_ROMANEIO) IN (SELECT CARACTER FROM KORDA.CLAUSULA_IN "
                        "WHERE CHAVE = 41) GROUP BY N.SEQUENCIAL_ROMANEIO ORDER BY N.SEQUENCIAL_ROMANEIO")});

    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, MODELO, NOME_ARQUIVO, "
        "ID_GRUPO_DOCUMENTO_PASTA) VALUES (:ID, 'Contrato de Prestação de Serviço de Transporte', 'D', :M, "
        "'contrato_transporte.odt', 901)",
        {DemoModeloContrato,
         odt({QStringLiteral("CONTRATO DE PRESTAÇÃO DE SERVIÇO DE TRANSPORTE"),
              QStringLiteral("Referente ao CT-e <<NUMERO_DOCUMENTO>>, no valor de R$ <<VALOR>>.")})});
    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, "
        "COMANDO_SQL, PESQUISA) VALUES (9102, :ID, 'CTE', :S, 0)",
        {DemoModeloContrato,
         QStringLiteral(
             "SELECT C.NUMERO_DOCUMENTO, C.VALOR_PRESTACAO_SERVICO_TOTAL AS VALOR FROM KORDA_FIS.CTE C "
             "WHERE C.ID_CTE IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 17)")});
    run(d, "UPDATE KORDA_VEN.PARAMETROS SET ID_MODELO_DOCUMENTO_CONTRATO = :ID WHERE CODIGO_EMPRESA = :E",
        {DemoModeloContrato, DemoCompany});

    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO (ID_MODELO_DOCUMENTO, DESCRICAO, TIPO, MODELO, "
        "ID_GRUPO_DOCUMENTO_PASTA) VALUES (:ID, 'Relação de Clientes', 'R', :M, 901)",
        {DemoModeloRelatorio, QByteArray(relatorioClientes)});
    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO_PARAMETRO (ID_MODELO_DOCUMENTO_PARAMETRO, ID_MODELO_DOCUMENTO, "
        "NOME, "
        "LABEL, TIPO, VALOR_DEFAULT, TAMANHO, ORDEM) VALUES (9103, :ID, 'UF', 'UF', 'Caracter', 'SP', 30, 1)",
        {DemoModeloRelatorio});
    run(d,
        "INSERT INTO KORDA.MODELO_DOCUMENTO_QUERY (ID_MODELO_DOCUMENTO_QUERY, ID_MODELO_DOCUMENTO, NOME, "
        "COMANDO_SQL, PESQUISA) VALUES (9103, :ID, 'CLIENTES', :S, 0)",
        {DemoModeloRelatorio, QStringLiteral("SELECT NOME, CIDADE FROM KORDA_VEN.ENTIDADE WHERE UF = :UF "
                                             "ORDER BY NOME")});
}

void registerModelosDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    registerDocumentosDemoData();
    addDemoDataFiller(fillModelosDemoData);
}

} // namespace hostdb
