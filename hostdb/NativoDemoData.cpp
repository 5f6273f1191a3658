/*
 * Builds the demo of branch 7: the branch with its parameters, two NF-e and the addresses, taxes
 * and items that their XML needs. The filler first inserts the bare rows and then has a helper
 * complete them by UPDATE, so the helper relies on the rows being there. Recipient 101 is not
 * inserted here and must come from an earlier filler. The access keys are computed from the
 * document number, which lets other code work out the same key without reading the database.
 */
#include "hostdb/NativoDemoData.h"

#include "hostdb/HostDb.h"
#include "platform/db/Database.h"
#include "platform/db/Params.h"
#include "platform/rtl/CheckDigits.h"

namespace hostdb {

// Joins 43 digits and appends their modulo 11 check digit, 44 in all. No clock or database is
// read, so a number gives the same key on any day.
QString chaveDemoNativo(int numero)
{
    // The constant holds 25 digits: state, year and month, CNPJ, model and series. For 7101 there
    // follow 000007101, the emission type 1 and the numeric code 00007101, which is the number
    // again. rightJustified pads but doesn't cut, so a number of more than eight digits would make
    // the key too long.
    const QString chave = QStringLiteral("4126121234567800027655001") +
                          QString::number(numero).rightJustified(9, u'0') + QStringLiteral("1") +
                          QString::number(numero).rightJustified(8, u'0');
    return chave + rtl::modulo11(chave, 9, false);
}

namespace {

// What the authority's schema asks of NF-e 7101 and 7102: the branch's and
// the customer's addresses and registrations, the sale's nature, totals and
// items (an interstate sale to São Paulo, ICMS at 12 %).
void fillNativoNFeContent(db::Database& d)
{
    // Needs the branch's row from fillNativoDemoData; an UPDATE that matches nothing passes
    // without an error.
    d.Execute(QStringLiteral(
        "UPDATE KORDA_FIS.EMPRESA SET ENDERECO = 'RUA XV DE NOVEMBRO', NUMERO = '1500', BAIRRO = 'CENTRO', "
        "CEP = '80020310', INSCRICAO_ESTADUAL = '9044016688', CODIGO_MUNICIPIO = 4106902, REGIME_TRIBUTARIO "
        "= 3 "
        "WHERE CODIGO_EMPRESA = 7"));
    d.Execute(QStringLiteral("UPDATE KORDA_NFE.PARAMETROS SET VERSAO_XML = '4.00', VERSAO_PROCEDIMENTO = "
                             "'KORDA 1.0' WHERE CODIGO_EMPRESA = 7"));
    // NVL fills just the columns that are still NULL, so what an earlier filler gave recipient 101
    // is kept.
    d.Execute(QStringLiteral(
        "UPDATE KORDA_VEN.ENTIDADE SET CPF_CNPJ = NVL(CPF_CNPJ, CNPJ_CPF), ENDERECO = NVL(ENDERECO, "
        "'AVENIDA DO ESTADO'), NUMERO = NVL(NUMERO, '4800'), BAIRRO = NVL(BAIRRO, 'CAMBUCI'), CEP = NVL(CEP, "
        "'01516000'), CODIGO_MUNICIPIO = NVL(CODIGO_MUNICIPIO, 3550308), RG_INSCRICAO = NVL(RG_INSCRICAO, "
        "'110042490114'), IDENTIFICACAO_IE_DESTINATARIO = NVL(IDENTIFICACAO_IE_DESTINATARIO, 1) "
        "WHERE ID_ENTIDADE = 101"));
    // DECODE gives 417.60 to 9101 and 73.48 to the other id the WHERE admits, 9102. Both are 12 %
    // of the total: 3480.00 x 0.12 = 417.60 and 612.35 x 0.12 = 73.48, rounded.
    d.Execute(QStringLiteral(
        "UPDATE KORDA_NFE.NOTA_FISCAL SET NATUREZA_OPERACAO = 'VENDA DE MERCADORIA', FINALIDADE_EMISSAO = 1, "
        "FORMA_PGTO_SEFAZ = '01', MODALIDADE_FRETE = 9, TOTAL_PRODUTOS = VALOR_TOTAL, BASE_CALCULO_ICMS = "
        "VALOR_TOTAL, VALOR_ICMS = DECODE(ID_NOTA_FISCAL, 9101, 417.60, 73.48) WHERE ID_NOTA_FISCAL IN "
        "(9101, "
        "9102)"));
    // :TOTAL stands in two columns, so the line's total is also its tax base.
    const QString item = QStringLiteral(
        "INSERT INTO KORDA_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, NUMERO_ITEM, CODIGO_PRODUTO, "
        "DESCRICAO, "
        "NCM, CFOP, UNIDADE_MEDIDA, QUANTIDADE, VALOR_UNITARIO, TOTAL_ITEM, ORIGEM, CST_ICMS, "
        "MODALIDADE_ICMS, "
        "BASE_CALCULO_ICMS, ALIQUOTA_ICMS, VALOR_ICMS, CST_PIS, CST_COFINS) VALUES (:ID, :NOTA, :NUMERO, "
        ":CODIGO, "
        ":DESCRICAO, '02013000', 6101, 'KG', :QUANTIDADE, :UNITARIO, :TOTAL, 0, '000', 3, :TOTAL, 12, :ICMS, "
        "'07', '07')");
    // The lines must add up to their note's header. For 9102, 10 x 45.90 = 459.00 and 5 x 30.67 =
    // 153.35 make 612.35, and the taxes 55.08 and 18.40 make 73.48. An item's id is the note's id
    // times 100 plus the line number.
    const struct {
        int id, nota, numero;
        const char16_t* codigo;
        const char16_t* descricao;
        double quantidade, unitario, total, icms;
    } itens[] = {
        {910101, 9101, 1, u"1101", u"CONTRAFILE BOVINO RESFRIADO", 120, 29.00, 3480.00, 417.60},
        {910201, 9102, 1, u"1102", u"PICANHA BOVINA RESFRIADA", 10, 45.90, 459.00, 55.08},
        {910202, 9102, 2, u"1103", u"ACEM BOVINO RESFRIADO", 5, 30.67, 153.35, 18.40},
    };
    for (const auto& i : itens) {
        // A fresh set of parameters for each row; ParseSQL comes first, since ParamByName looks up
        // the names it finds in the text.
        db::Params p;
        p.ParseSQL(item);
        p.ParamByName(QStringLiteral("ID")).SetAsInteger(i.id);
        p.ParamByName(QStringLiteral("NOTA")).SetAsInteger(i.nota);
        p.ParamByName(QStringLiteral("NUMERO")).SetAsInteger(i.numero);
        p.ParamByName(QStringLiteral("CODIGO")).SetAsString(QString::fromUtf16(i.codigo));
        p.ParamByName(QStringLiteral("DESCRICAO")).SetAsString(QString::fromUtf16(i.descricao));
        p.ParamByName(QStringLiteral("QUANTIDADE")).SetAsFloat(i.quantidade);
        p.ParamByName(QStringLiteral("UNITARIO")).SetAsFloat(i.unitario);
        p.ParamByName(QStringLiteral("TOTAL")).SetAsFloat(i.total);
        p.ParamByName(QStringLiteral("ICMS")).SetAsFloat(i.icms);
        d.Execute(item, p);
    }
}

} // namespace

// The order matters: branch, parameters, notes, then the updates that complete them. The CGC has
// the digits that chaveDemoNativo puts into the keys, so neither can change alone.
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
        // Read while filling, so the host must have set it by then. Without it the path is stored
        // as NULL rather than as an empty text.
        const QString certificado = qEnvironmentVariable("KORDA_DEMO_CERTIFICADO");
        p.ParamByName(QStringLiteral("CERTIFICADO"))
            .SetValue(certificado.isEmpty() ? rtl::Variant() : rtl::Variant(certificado));
        d.Execute(sql, p);
    }
    // fillNativoDocumentosDemoData later updates this row with its voucher texts.
    d.Execute(QStringLiteral("INSERT INTO KORDA_VEN.PARAMETROS (CODIGO_EMPRESA, UTILIZA_NFE, "
                             "PERMITE_CONTIGENCIA_FSDA) VALUES (7, 1, 0)"));
    const QString nota = QStringLiteral(
        "INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, FORMA_EMISSAO, "
        "ESPECIE, "
        "SERIE, NUMERO_DOCUMENTO, TIPO_DOCUMENTO, ID_ENTIDADE_DEST, DATA_EMISSAO, DATA_SAIDA_ENTRADA, "
        "VALOR_TOTAL, CHAVE_ACESSO, ORIGEM, NUMERO_PROTOCOLO, USUARIO_CRIACAO, DATA_CRIACAO) "
        "VALUES (:ID, 7, :SITUACAO, 1, 'NFE', '1', :NUMERO, 1, 101, TRUNC(SYSDATE) - 1, TRUNC(SYSDATE) - 1, "
        ":VALOR, :CHAVE, 'F', :PROTOCOLO, 'DEMO', TRUNC(SYSDATE) - 1)");
    // The protocol of 9101 also stands in the XML of NativoNFeXmlDemoData.cpp, and both must
    // agree. 9102 is still being typed and so has none.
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
        // A null pointer has to become a NULL column, so it is tested before the conversion to
        // text.
        p.ParamByName(QStringLiteral("PROTOCOLO"))
            .SetValue(l.protocolo ? rtl::Variant(QString::fromUtf16(l.protocolo)) : rtl::Variant());
        d.Execute(nota, p);
    }
    // 0.9 of a day is 21 h 36 min. Filled at 10:00, the note was authorised yesterday at 12:24;
    // filled at midnight, yesterday at 02:24. Either way that is after its issue, yesterday at
    // 00:00.
    d.Execute(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET DATA_AUTORIZACAO = SYSDATE - 0.9 "
                             "WHERE ID_NOTA_FISCAL = 9101"));
    fillNativoNFeContent(d);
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
