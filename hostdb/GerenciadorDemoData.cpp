#include "hostdb/GerenciadorDemoData.h"

#include "hostdb/DemoKeys.h"
#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"

namespace hostdb {

namespace {

// Issued two days ago in São Paulo by company 1.
QString chaveDemoEdoc(int numero)
{
    return chaveAcessoDemo(35, 2, QString::fromUtf16(DemoEdocCnpj), 55, 1, numero, numero);
}

} // namespace

std::vector<DemoEdocDocumento> demoEdocDocumentos()
{
    return {{9001, 5501, chaveDemoEdoc(5501), QStringLiteral("AUTORIZADA")},
            {9002, 5502, chaveDemoEdoc(5502), QStringLiteral("REJEITADA")},
            {9003, 5503, chaveDemoEdoc(5503), QStringLiteral("CANCELADA")},
            {9010, 1520, chaveDemoEdoc(1520), QStringLiteral("AUTORIZADA")}};
}

void bindDemoEdocLogin(db::Params& p)
{
    const QString porta = qEnvironmentVariable("KORDA_EDOC_DEMO_PORTA");
    p.ParamByName(QStringLiteral("PORTA")).SetValue(porta.isEmpty() ? rtl::Variant() : rtl::Variant(porta));
    p.ParamByName(QStringLiteral("GRUPO")).SetAsString(QString::fromUtf16(DemoEdocGrupo));
    p.ParamByName(QStringLiteral("USUARIO")).SetAsString(QString::fromUtf16(DemoEdocUsuario));
    p.ParamByName(QStringLiteral("SENHA")).SetAsString(QString::fromUtf16(DemoEdocSenha));
}

void fillGerenciadorDemoData(db::Database& d)
{
    {
        db::Params p;
        const QString sql = QStringLiteral(
            "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, IDENTIFICACAO_AMBIENTE_NFE, "
            "EDOC_HOST, "
            "EDOC_PORTA, EDOC_GRUPO, EDOC_USUARIO, EDOC_SENHA, EDOC_DELIMITADOR, EDOC_MOTIVOS_CONTINGENCIA, "
            "IMPRESSORAS_EDOC) VALUES (1, 'M', 2, '127.0.0.1', :PORTA, :GRUPO, :USUARIO, :SENHA, '|', "
            "'Falha de comunicação com a SEFAZ;SEFAZ fora do ar', 'Impressora Padrão "
            "eDoc;Expedição;Faturamento')");
        p.ParseSQL(sql);
        bindDemoEdocLogin(p);
        d.Execute(sql, p);
    }
    const QString nota = QStringLiteral(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ESPECIE, SERIE, "
        "NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, VALOR_TOTAL, "
        "CHAVE_ACESSO, ORIGEM, NUMERO_PROTOCOLO, USUARIO_TRANSMISSAO, NUMERO_PROTOCOLO_CANCELAMENTO, "
        "USUARIO_CRIACAO, DATA_CRIACAO) "
        "VALUES (:ID, 1, :SITUACAO, 1, 'NFE', '1', :NUMERO, :TIPO, :ENTIDADE, TRUNC(SYSDATE) - 2, "
        "TRUNC(SYSDATE) - 2, :VALOR, :CHAVE, :ORIGEM, :PROTOCOLO, :FEITO, :CANCELAMENTO, 'DEMO', "
        "TRUNC(SYSDATE) - 2)");
    struct Linha {
        int id;
        const char16_t* situacao;
        int numero;
        int tipo;
        int entidade;
        double valor;
        const char16_t* origem;
        const char16_t* protocolo;
        const char16_t* cancelamento;
    };
    // The load list's NF-e go to the customer of their outgoing invoices
    // (client 201, Supermercado Central).
    const Linha linhas[] = {
        {9001, u"A", 5501, 1, 9201, 1250.00, u"F", u"135260000012345", nullptr},
        {9002, u"D", 5502, 1, 9201, 830.40, u"F", nullptr, nullptr},
        {9003, u"C", 5503, 1, 9201, 2310.90, u"F", u"135260000012346", u"135260000012399"},
        {9010, u"A", 1520, 0, 101, 18450.75, u"ES", u"135260000012347", nullptr},
    };
    for (const Linha& l : linhas) {
        db::Params p;
        p.ParseSQL(nota);
        p.ParamByName(QStringLiteral("ID")).SetAsInteger(l.id);
        p.ParamByName(QStringLiteral("SITUACAO")).SetAsString(QString::fromUtf16(l.situacao));
        p.ParamByName(QStringLiteral("NUMERO")).SetAsInteger(l.numero);
        p.ParamByName(QStringLiteral("TIPO")).SetAsInteger(l.tipo);
        p.ParamByName(QStringLiteral("ENTIDADE")).SetAsInteger(l.entidade);
        p.ParamByName(QStringLiteral("VALOR")).SetAsFloat(l.valor);
        p.ParamByName(QStringLiteral("CHAVE")).SetAsString(chaveDemoEdoc(l.numero));
        p.ParamByName(QStringLiteral("ORIGEM")).SetAsString(QString::fromUtf16(l.origem));
        p.ParamByName(QStringLiteral("PROTOCOLO"))
            .SetValue(l.protocolo ? rtl::Variant(QString::fromUtf16(l.protocolo)) : rtl::Variant());
        p.ParamByName(QStringLiteral("FEITO"))
            .SetValue(l.protocolo ? rtl::Variant(QStringLiteral("DEMO")) : rtl::Variant());
        p.ParamByName(QStringLiteral("CANCELAMENTO"))
            .SetValue(l.cancelamento ? rtl::Variant(QString::fromUtf16(l.cancelamento)) : rtl::Variant());
        d.Execute(nota, p);
    }
    d.Execute(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_AUTORIZACAO = SYSDATE - 1 "
                             "WHERE ID_NOTA_FISCAL BETWEEN 9001 AND 9010 AND NUMERO_PROTOCOLO IS NOT NULL"));
    d.Execute(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_CANCELAMENTO = SYSDATE - 0.5, "
        "USUARIO_CANCELAMENTO = 'DEMO' "
        "WHERE ID_NOTA_FISCAL BETWEEN 9001 AND 9010 AND NUMERO_PROTOCOLO_CANCELAMENTO IS NOT NULL"));
    // Note 88001, issued on its own (origin A), with its sanitary certificate and
    // transit guide ("Certificados").
    d.Execute(
        QStringLiteral(
            "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
            "ESPECIE, "
            "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, "
            "VALOR_TOTAL, CHAVE_ACESSO, ORIGEM, SEQUENCIAL_NOTA, NUMERO_PROTOCOLO, USUARIO_TRANSMISSAO, "
            "DATA_AUTORIZACAO, USUARIO_CRIACAO, DATA_CRIACAO) "
            "SELECT 9020, 1, 'A', 1, 'NFE', '1', 88001, 1, C.ID_ENTIDADE, TRUNC(SYSDATE) - 2, TRUNC(SYSDATE) "
            "- 2, "
            "4820.00, '%1', 'A', 95101, '135260000012360', 'DEMO', SYSDATE - 1, 'DEMO', TRUNC(SYSDATE) - 2 "
            "FROM KORDA_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = 9601")
            .arg(chaveDemoEdoc(88001)));
    d.Execute(QStringLiteral(
        "UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 9020 WHERE SEQUENCIAL_NOTA_SAIDA = 95101"));
    // The outgoing invoices of load list 9050 are these NF-e.
    d.Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_SAIDA SET ID_NOTA_FISCAL = 9000 + NOTA_SAIDA - 5500 "
                             "WHERE SEQUENCIAL_NOTA_SAIDA IN (97001, 97002, 97003)"));
    // Invoice 1520 has its own NF-e (the workspace's "e&Doc").
    d.Execute(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET ID_NOTA_FISCAL = 9010 "
                             "WHERE CODIGO_EMPRESA = 1 AND NOTA_ENTRADA = 1520 AND ID_NOTA_FISCAL IS NULL"));
}

void registerGerenciadorDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillGerenciadorDemoData);
}

} // namespace hostdb
