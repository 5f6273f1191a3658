#include "hostdb/NativoDemoData.h"

#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/rtl/CheckDigits.h"

namespace hostdb {

namespace {

// Company 7's NF-e key (state 41, model 55, series 1, normal emission).
QString chaveDemoNativo(int numero)
{
    const QString chave = QStringLiteral("4126121234567800027655001") +
                          QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1") +
                          QString::number(numero).rightJustified(8, u'0');
    return chave + rtl::modulo11(chave, 9, false);
}

} // namespace

void fillNativoDemoData(db::Database& d)
{
    d.Execute(QStringLiteral(
        "INSERT INTO KORDA_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, NOME_FANTASIA, CGC, UF, CIDADE, "
        "ID_PAIS) "
        "VALUES (7, 'Korda Demonstração - Filial Curitiba', 'Korda Curitiba', '12.345.678/0002-76', 'PR', "
        "'Curitiba', 1058)"));
    {
        const QString sql = QStringLiteral(
            "INSERT INTO KORDA_NFE.PARAMETROS (CODIGO_EMPRESA, MENSAGEIRO, IDENTIFICACAO_AMBIENTE_NFE, "
            "QTD_DIAS_NOTIFICACAO, EDOC_MOTIVOS_CONTINGENCIA, CAMINHO_CERTIFICADO) "
            "VALUES (7, 'm', 2, 50, 'SEFAZ fora do ar;Falha de comunicação', :CERTIFICADO)");
        db::Params p;
        p.ParseSQL(sql);
        const QString certificado = qEnvironmentVariable("KORDA_DEMO_CERTIFICADO");
        p.ParamByName(QStringLiteral("CERTIFICADO"))
            .SetValue(certificado.isEmpty() ? rtl::Variant() : rtl::Variant(certificado));
        d.Execute(sql, p);
    }
    d.Execute(QStringLiteral("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, "
                             "PERMITE_CONTIGENCIA_FSDA) VALUES (7, 1, 0)"));
    const QString nota = QStringLiteral(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ESPECIE, "
        "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, "
        "VALOR_TOTAL, CHAVE_ACESSO, ORIGEM, NUMERO_PROTOCOLO, USUARIO_CRIACAO, DATA_CRIACAO) "
        "VALUES (:ID, 7, :SITUACAO, 1, 'NFE', '1', :NUMERO, 1, 101, TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, "
        ":VALOR, :CHAVE, 'F', :PROTOCOLO, 'DEMO', TRUNC(SYSDATE) - 1)");
    const struct {
        int id;
        const char16_t* situacao;
        int numero;
        double valor;
        const char16_t* protocolo;
    } linhas[] = {{9101, u"A", 7101, 3480.00, u"141260000054321"}, {9102, u"D", 7102, 612.35, nullptr}};
    for (const auto& l : linhas) {
        db::Params p;
        p.ParseSQL(nota);
        p.ParamByName(QStringLiteral("ID")).SetAsInteger(l.id);
        p.ParamByName(QStringLiteral("SITUACAO")).SetAsString(QString::fromUtf16(l.situacao));
        p.ParamByName(QStringLiteral("NUMERO")).SetAsInteger(l.numero);
        p.ParamByName(QStringLiteral("VALOR")).SetAsFloat(l.valor);
        p.ParamByName(QStringLiteral("CHAVE")).SetAsString(chaveDemoNativo(l.numero));
        p.ParamByName(QStringLiteral("PROTOCOLO"))
            .SetValue(l.protocolo ? rtl::Variant(QString::fromUtf16(l.protocolo)) : rtl::Variant());
        d.Execute(nota, p);
    }
    d.Execute(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_AUTORIZACAO = SYSDATE - 0.9 "
                             "WHERE ID_NOTA_FISCAL = 9101"));
}

void registerNativoDemoData()
{
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    addDemoDataFiller(fillNativoDemoData);
}

} // namespace hostdb
