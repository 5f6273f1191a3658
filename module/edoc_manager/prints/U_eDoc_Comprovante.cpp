/*
 * Prints the delivery receipts of the invoices in key list 1 and a list of receipt stubs for the
 * invoices in key list 13. The constructor sets the SQL, wraps the queries as row sources and
 * builds both layouts once; the open methods then run the leading query and the generate methods
 * produce the document. In the receipt, a page query yields one row per printed page, and the band
 * handlers reopen the item, title, parameter and total queries for that row while the report is
 * being generated. The handlers share label pointers and open queries, so their order within a
 * page matters. Key list 13 is read as order numbers by the traceability query and as invoice ids
 * by the stub list, and must hold the right kind when each one opens.
 */
#include "module/edoc_manager/prints/U_eDoc_Comprovante.h"

#include "module/framework/U_RelatorioAuxiliares.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Field.h"
#include "platform/db/Params.h"
#include "platform/db/Query.h"
#include "platform/report/DatasetRowSource.h"
#include "platform/report/Generator.h"
#include "platform/report/Report.h"
#include "platform/rtl/FormatFloat.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

using report::Alignment;
using report::Band;
using report::BandType;
using report::mmToUnits;

// The item lines of the outgoing invoices: invoices of orders from the
// order items (with their batches), manual invoices from their service
// items. For 'KG' the volumes are the batch quantity (1 without batches)
// and the weight the quantity; otherwise the quantity and the batch weight.
QString itensComprovante(bool manual)
{
    const QString tabela = manual ? u"KORDA_MAT.ITEM_NOTA_SERVICO"_s : u"KORDA_VEN.ITEM_SAIDA_PRODUTO"_s;
    const QString chave = manual ? u"SEQUENCIAL_ITEM_NOTA_SERVICO"_s : u"SEQUENCIAL_ITEM_SAIDA"_s;
    // Correlated subquery over the batches of the item aliased I, with the aggregate and the
    // column left open. It is used for order items alone, as it needs SEQUENCIAL_ITEM_SAIDA.
    const QString lote =
        u"(SELECT %1(L.%2) FROM KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE L WHERE L.SEQUENCIAL_ITEM_SAIDA = I.SEQUENCIAL_ITEM_SAIDA)"_s;
    // A SUM over no batches is null, which the NVL turns into one volume. A 'KG' item with batches
    // of 10 and 12 has 22 volumes; an item sold by the box keeps its quantity.
    const QString volumes = manual ? u"DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', 1, I.QUANTIDADE)"_s
                                   : u"DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', NVL("_s +
                                         lote.arg(u"SUM"_s, u"QUANTIDADE"_s) + u", 1), I.QUANTIDADE)"_s;
    // An item not sold by 'KG' takes the sum of its batch weights, and falls back to the item's
    // own PESO when that sum is null.
    const QString peso = manual ? u"DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.QUANTIDADE, I.PESO)"_s
                                : u"DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.QUANTIDADE, NVL("_s +
                                      lote.arg(u"SUM"_s, u"PESO"_s) + u", I.PESO))"_s;
    // The line total comes down to item quantity times unit price plus ICMS ST in either case,
    // since the weight of a 'KG' item and the volumes of any other item are both the quantity:
    // 120.5 kg at 10.00 with 3.20 of ICMS ST gives 1208.20. The customer, order and load are outer
    // joins, so an invoice lacking them still has its lines. A null ORIGEM counts as 'A' and falls
    // in the order half.
    return u"SELECT NS.ID_NOTA_FISCAL, NF.NUMERO_DOCUMENTO NUMERO, NS.CODIGO_EMPRESA CODIGO_EMITENTE, "
           u"EMP.RAZAO_SOCIAL, NS.NOTA_SAIDA,\n"
           u"       NF.ESPECIE || ' ' || NF.NUMERO_DOCUMENTO DOCUMENTO, KORDA.FORMATA_CNPJ(ENT.CPF_CNPJ) "
           u"CLIENTE_CNPJ,\n"
           u"       ENT.CODIGO_ENTIDADE || ' - ' || ENT.NOME CLIENTE_DESCRICAO,\n"
           u"       ENT.NOME || ' (' || KORDA.FORMATA_CNPJ(ENT.CPF_CNPJ) || ')' CLIENTE_RECIBO, ENT.NOME "
           u"CLIENTE_NOME,\n"
           u"       ENT.NOME_FANTASIA CLIENTE_FANTASIA, ENT.ENDERECO || ', ' || ENT.NUMERO "
           u"CLIENTE_ENDERECO1,\n"
           u"       'CEP ' || ENT.CEP || ' - ' || ENT.BAIRRO || ' - ' || ENT.CIDADE || ' - ' || ENT.UF "
           u"CLIENTE_ENDERECO2,\n"
           u"       'Fone:' || ENT.TELEFONE CLIENTE_TELEFONE,\n"
           u"       TO_CHAR(NVL(NS.DATA_EMISSAO, NF.DATA_EMISSAO), 'DD/MM/YYYY') DATA_EMISSAO, "
           u"NS.SEQUENCIAL_PEDIDO,\n"
           u"       NVL(P.SEQUENCIAL_CATEGORIA_PEDIDO, NS.SEQUENCIAL_CATEGORIA_PEDIDO) "
           u"SEQUENCIAL_CATEGORIA_PEDIDO,\n"
           u"       P.ORDEM_CARREGAMENTO, P.CODIGO_REPRESENTANTE AGENTE, EC.DESCRICAO ESPECIE_COBRANCA,\n"
           u"       CP.DESCRICAO CONDICAO_PAGAMENTO, I.SEQUENCIAL_PRODUTO CODIGO_PRODUTO, I.DESCRICAO "
           u"DESCRICAO_PRODUTO,\n"
           u"       "_s +
           volumes + u" QUANTIDADE_VOLUMES, "_s + peso +
           u" PESO,\n"
           u"       I.CODIGO_UNIDADE_MEDIDA UNIDADE_MEDIDA, I.VALOR_UNITARIO, NVL(I.VALOR_ICMS_ST, 0) "
           u"VALOR_ICMS_ST,\n"
           u"       FU.CODIGO_FUNCIONARIO || ' - ' || FU.NOME MOTORISTA, R.PLACA_VEICULO, "
           u"NS.SEQUENCIAL_ROMANEIO,\n"
           u"       ROUND(DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', "_s +
           peso + u", "_s + volumes +
           u") * I.VALOR_UNITARIO + NVL(I.VALOR_ICMS_ST, 0), 2) VALOR_TOTAL,\n"
           u"       1 ITENS, I."_s +
           chave +
           u" ORDEM_ITEM\n"
           u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
           u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
           u"  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
           u"  JOIN "_s +
           tabela +
           u" I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
           u"  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
           u"  LEFT JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
           u"  LEFT JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
           u"  LEFT JOIN KORDA_VEN.CONDICAO_PAGAMENTO CP\n"
           u"    ON CP.CODIGO_CONDICAO_PAGAMENTO = NVL(P.CODIGO_CONDICAO_PAGAMENTO, "
           u"NS.CODIGO_CONDICAO_PAGAMENTO)\n"
           u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO\n"
           u"  LEFT JOIN KORDA_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = R.CODIGO_MOTORISTA\n"
           u" WHERE NVL(NF.ORIGEM, 'A') "_s +
           (manual ? u"= 'M'"_s : u"<> 'M'"_s);
}

QString todosItens()
{
    // The two halves test ORIGEM for 'M' and for anything else, so no invoice can be in both and
    // UNION ALL adds no duplicates.
    return itensComprovante(false) + u"\n UNION ALL\n"_s + itensComprovante(true);
}

QString sqlQuebra()
{
    return u"SELECT B.ID_NOTA_FISCAL, TRUNC((B.LINHA + :linhas - 1) / :linhas) QUEBRA,\n"
           u"       TRUNC((B.QTD + 12) / 13) QUEBRA_FINAL,\n"
           u"       TRUNC((B.LINHA + :linhas - 1) / :linhas) * :linhas - (:linhas - 1) INICIO_SELECAO,\n"
           u"       TRUNC((B.LINHA + :linhas - 1) / :linhas) * :linhas FIM_SELECAO, B.DATA_EMISSAO\n"
           u"  FROM (SELECT X.ID_NOTA_FISCAL, X.NUMERO, X.DATA_EMISSAO,\n"
           u"               ROW_NUMBER() OVER (PARTITION BY X.ID_NOTA_FISCAL ORDER BY X.ORDEM_ITEM) LINHA,\n"
           u"               COUNT(*) OVER (PARTITION BY X.ID_NOTA_FISCAL) QTD\n"
           u"          FROM ("_s +
           todosItens() +
           u") X\n"
           u"         WHERE X.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1)) B\n"
           u" WHERE MOD(B.LINHA - 1, :linhas) = 0\n"
           u" ORDER BY B.NUMERO, B.ID_NOTA_FISCAL, B.LINHA"_s;
}

// The items of one page. Line numbers follow ORDEM_ITEM just as in sqlQuebra, which is what makes
// its INICIO_SELECAO and FIM_SELECAO fit here; changing the order in one query would repeat or
// lose lines between pages.
QString sqlItens()
{
    return u"SELECT * FROM (SELECT X.*, ROW_NUMBER() OVER (ORDER BY X.ORDEM_ITEM) LINHA\n"
           u"                 FROM ("_s +
           todosItens() +
           u") X\n"
           u"                WHERE X.ID_NOTA_FISCAL = :id_nota_fiscal)\n"
           u" WHERE LINHA BETWEEN :inicio AND :fim\n"
           u" ORDER BY LINHA"_s;
}

// Totals of the whole invoice, not of the page being printed. MAX merely picks the value of
// columns that are the same on each line of an invoice, so that they can stand beside the sums
// without a GROUP BY. Such a query returns one row even when no item matches.
QString sqlTotal()
{
    return u"SELECT COUNT(*) ITENS, SUM(X.QUANTIDADE_VOLUMES) QUANTIDADE_VOLUMES, SUM(X.PESO) PESO,\n"
           u"       ROUND(SUM(X.VALOR_TOTAL), 2) VALOR_TOTAL_GERAL, MAX(X.CLIENTE_NOME) CLIENTE_NOME,\n"
           u"       MAX(X.CLIENTE_CNPJ) CLIENTE_CNPJ, MAX(X.DOCUMENTO) DOCUMENTO, MAX(X.DATA_EMISSAO) "
           u"DATA_EMISSAO,\n"
           u"       MAX(X.SEQUENCIAL_PEDIDO) SEQUENCIAL_PEDIDO, MAX(X.RAZAO_SOCIAL) RAZAO_SOCIAL\n"
           u"  FROM ("_s +
           todosItens() +
           u") X\n"
           u" WHERE X.ID_NOTA_FISCAL = :id_nota_fiscal"_s;
}

// The receivable titles tied to the invoice through its outgoing note, earliest due date first.
constexpr char16_t SqlTitulos[] =
    u"SELECT T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR\n"
    u"  FROM KORDA_FIN.TITULO_RECEBER T\n"
    u"  JOIN KORDA_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_TITULO_RECEBER = "
    u"T.SEQUENCIAL_TITULO_RECEBER\n"
    u"  JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = RT.SEQUENCIAL_NOTA_SAIDA\n"
    u" WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal\n"
    u" ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO";

// Each batch of the orders of key list 13 traced to its slaughter record.
constexpr char16_t SqlRastreabilidade[] =
    u"SELECT RA.ID_ESPECIE_GADO ID_ESPECIE, RA.SEQUENCIA_ABATE, LE.DATA_ABATE, NVL(L.QUANTIDADE, 1) "
    u"QUANTIDADE,\n"
    u"       I.DESCRICAO PRODUTO_DESCRICAO, L.PESO, I.VALOR_UNITARIO, ROUND(L.PESO * I.VALOR_UNITARIO, 2) "
    u"VALOR_TOTAL,\n"
    u"       ENT.CODIGO_ENTIDADE || ' - ' || ENT.NOME CLIENTE_DESCRICAO, ENT.ENDERECO || ', ' || ENT.NUMERO "
    u"CLIENTE_ENDERECO,\n"
    u"       ENT.BAIRRO CLIENTE_BAIRRO, ENT.CIDADE || ' - ' || ENT.UF CLIENTE_CIDADE,\n"
    u"       KORDA.FORMATA_CNPJ(ENT.CPF_CNPJ) CLIENTE_CNPJ, CP.DESCRICAO CONDICAO_PAGAMENTO, "
    u"NS.SEQUENCIAL_PEDIDO,\n"
    u"       NF.ESPECIE || ' ' || NF.NUMERO_DOCUMENTO DOCUMENTO, TO_CHAR(NS.DATA_EMISSAO, 'DD/MM/YYYY') "
    u"DATA_EMISSAO\n"
    u"  FROM KORDA_MAT.NOTA_SAIDA NS\n"
    u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL\n"
    u"  JOIN KORDA_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = NS.CODIGO_EMPRESA\n"
    u"  JOIN KORDA_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA\n"
    u"  JOIN KORDA_VEN.ITEM_SAIDA_PRODUTO_LOTE L ON L.SEQUENCIAL_ITEM_SAIDA = I.SEQUENCIAL_ITEM_SAIDA\n"
    u"  JOIN KORDA_PCP.LOTE_ENTRADA LE ON LE.ID_LOTE_ENTRADA = L.ID_LOTE_ENTRADA\n"
    u"  JOIN KORDA_PCP.QUARTEIO Q ON Q.ID_QUARTEIO = LE.ID_QUARTEIO\n"
    u"  JOIN KORDA_PEC.REGISTRO_ABATE RA ON RA.ID_REGISTRO_ABATE = Q.ID_REGISTRO_ABATE\n"
    u"  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
    u"  LEFT JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"  LEFT JOIN KORDA_VEN.CONDICAO_PAGAMENTO CP\n"
    u"    ON CP.CODIGO_CONDICAO_PAGAMENTO = NVL(P.CODIGO_CONDICAO_PAGAMENTO, NS.CODIGO_CONDICAO_PAGAMENTO)\n"
    u" WHERE NS.SEQUENCIAL_PEDIDO IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 13)\n"
    u"   AND PV.IMP_RASTREAB_COMPROV_ENTREGA = 1\n"
    u" ORDER BY ENT.CODIGO_ENTIDADE || ' - ' || ENT.NOME, RA.SEQUENCIA_ABATE";

// Takes the NF-e invoices of key list 13 that belong to a permitted company. Note, customer, order
// and load are outer joins, so an invoice outside any load is still listed. The load comes first
// in the ORDER BY because ppCanhotos groups on it; in another order a load would be split over
// several groups.
constexpr char16_t SqlCanhotos[] =
    u"SELECT KORDA.FORMATA_CNPJ(ENT.CPF_CNPJ) CNPJ_CLIENTE, ENT.NOME RAZAO_SOCIAL_CLIENTE, "
    u"NF.NUMERO_DOCUMENTO,\n"
    u"       NF.SERIE, NF.DATA_EMISSAO, NF.VALOR_TOTAL, R.PLACA_VEICULO PLACA, NS.SEQUENCIAL_ROMANEIO, "
    u"ENT.UF,\n"
    u"       NF.CHAVE_ACESSO CODBARRA, EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, P.CODIGO_REPRESENTANTE,\n"
    u"       EC.DESCRICAO ESPECIE_COBRANCA, NS.SEQUENCIAL_PEDIDO, 'SÉRIE : ' || NF.SERIE SERIE_TEXTO,\n"
    u"       'No. ' || NF.NUMERO_DOCUMENTO NUMERO_TEXTO, USER USUARIO\n"
    u"  FROM KORDA_NFE.NOTA_FISCAL NF\n"
    u"  JOIN KORDA_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NF.CODIGO_EMPRESA\n"
    u"  LEFT JOIN KORDA_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL\n"
    u"  LEFT JOIN KORDA_VEN.ENTIDADE ENT ON ENT.ID_ENTIDADE = NF.ID_ENTIDADE_DEST\n"
    u"  LEFT JOIN KORDA_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO\n"
    u"  LEFT JOIN KORDA_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA\n"
    u"  LEFT JOIN KORDA_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = NS.SEQUENCIAL_ROMANEIO\n"
    u" WHERE NF.ID_NOTA_FISCAL IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 13)\n"
    u"   AND UPPER(NF.ESPECIE) = 'NFE'\n"
    u"   AND NF.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KORDA.EMPRESAS_PERMITIDAS)\n"
    u" ORDER BY NS.SEQUENCIAL_ROMANEIO, NF.DATA_EMISSAO, NF.NUMERO_DOCUMENTO";

// 13 item lines of 3.7 mm: the filler's height on a page without items.
constexpr double AlturaEnchimento = 1.8954 * 96;
// Height of an item line in mm, tied to the filler above: 13 lines make 48.1 mm or 1.8937 inch,
// just below its 1.8954. Change both together, or the summary will move up and down with the
// number of items.
constexpr double AlturaLinha = 3.7;
// The part after the semicolon formats negative amounts, which appear in brackets.
constexpr char16_t Valor[] = u"#,0.00;(#,0.00)";

// Position and width are given in mm, the height follows from the font: 8 points give 14 units, 11
// points give 18.5. The returned reference is to the control inside the band, and several callers
// keep its address so that a handler can change the text later.
report::Label& rotulo(Band& b, const QString& nome, const QString& texto, double x, double y, double w = 30,
                      double pontos = 8, bool negrito = false)
{
    auto& l = b.add<report::Label>(nome, {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    l.text = texto;
    l.font = FonteRelatorio(pontos, negrito);
    return l;
}

// Runs on over both layouts and over later instances, so a numbered label has no fixed name to
// search for.
int rotulos = 0;

// For captions that need no name of their own. A label that is looked up by name has to be made
// with rotulo.
report::Label& texto(Band& b, const QString& t, double x, double y, double w = 30, double pontos = 8,
                     bool negrito = false)
{
    return rotulo(b, u"ppLabel"_s + QString::number(++rotulos), t, x, y, w, pontos, negrito);
}

// A text bound to a column of the band's data. The count of controls already in the band goes into
// the name, so the same column can be placed twice. The font set here is never bold; callers that
// want bold replace it on the result.
report::DataText& campo(Band& b, const QString& nome, double x, double y, double w = 40, double pontos = 8,
                        Alignment alinhamento = Alignment::Left, const QString& mascara = {})
{
    auto& d = b.add<report::DataText>(u"ppDB"_s + nome + u'_' + QString::number(b.controls().size()),
                                      {mmToUnits(x), mmToUnits(y), mmToUnits(w), pontos * 1.5 + 2});
    d.field = nome;
    d.font = FonteRelatorio(pontos);
    d.alignment = alinhamento;
    d.mask = mascara;
    return d;
}

// Closing first makes the statement run again, so that it sees the key list as it stands now.
void abre(db::Query& q)
{
    q.Close();
    q.Open();
}

// The page rows read `vias` times each, the dataset standing on the row for
// every copy (the band handlers read it); PAGINA_VIA numbers the copies of
// an invoice's pages one after another, so that each copy starts a page.
class TPaginasEmVias : public report::DatasetRowSource {
public:
    // Zero or negative copies are taken as one, otherwise next() would have no valid copy number
    // to start from.
    TPaginasEmVias(db::Dataset& paginas, int vias)
        : DatasetRowSource(paginas)
        , m_vias(std::max(1, vias))
    {
    }
    // Number of the current copy, counted from 1; ppDetailBand8BeforePrint prints it on the page.
    int via() const { return m_via; }

    // One column more than the dataset has: PAGINA_VIA comes after the real ones.
    int fieldCount() const override { return DatasetRowSource::fieldCount() + 1; }
    QString fieldName(int index) const override
    {
        return index == extra() ? u"PAGINA_VIA"_s : DatasetRowSource::fieldName(index);
    }
    bool isNumeric(int index) const override
    {
        return index == extra() || DatasetRowSource::isNumeric(index);
    }
    // With two copies, page 1 gives 2 and 3, and page 2 gives 4 and 5, so the value changes at
    // each step and the group on it breaks. With one copy it equals QUEBRA. The numbers start
    // again with the next invoice, where the group on ID_NOTA_FISCAL makes the break.
    rtl::Variant value(int index) const override
    {
        if (index != extra())
            return DatasetRowSource::value(index);
        return rtl::Variant(dataset().FieldByName(u"QUEBRA"_s).AsInteger() * m_vias + m_via - 1);
    }
    QString displayText(int index) const override
    {
        return index == extra() ? value(index).toString() : DatasetRowSource::displayText(index);
    }
    // The extra column is matched without regard to case; any other name is left to the base
    // class.
    int fieldIndex(const QString& name) const override
    {
        return name.compare(u"PAGINA_VIA"_s, Qt::CaseInsensitive) == 0 ? extra()
                                                                       : DatasetRowSource::fieldIndex(name);
    }
    // The copy number has to go back together with the dataset, or a second pass would begin in
    // the middle of a page's copies.
    void first() override
    {
        DatasetRowSource::first();
        m_via = 1;
    }
    // Moves through the copies before it moves the dataset. Two pages in two copies come out as
    // page 1 copy 1, page 1 copy 2, page 2 copy 1, page 2 copy 2.
    void next() override
    {
        if (m_via < m_vias) {
            ++m_via;
            return;
        }
        m_via = 1;
        DatasetRowSource::next();
    }

private:
    // Index of PAGINA_VIA. The call names the base class on purpose: the override in this class
    // already counts the extra column and would give an index one too high.
    int extra() const { return DatasetRowSource::fieldCount(); }
    int m_vias;
    int m_via = 1;
};

} // namespace

// Reads the flag from the category on the outgoing note itself, not from the order's category. The
// result is 0 when the invoice has no outgoing note, the note has no category, or the flag is
// null.
int geraDocSemValidadeFiscal(db::Database* banco, double idNotaFiscal)
{
    db::Query q(banco);
    q.SQL.SetText(u"SELECT NVL(C.GERA_DOC_SEM_VALIDADE_FISCAL, 0) FROM KORDA_MAT.NOTA_SAIDA NS\n"
                  u"  JOIN KORDA_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = "
                  u"NS.SEQUENCIAL_CATEGORIA_PEDIDO\n"
                  u" WHERE NS.ID_NOTA_FISCAL = :ID"_s);
    q.ParamByName(u"ID"_s).SetAsFloat(idNotaFiscal);
    q.Open();
    return q.IsEmpty() ? 0 : q.Fields(0).AsInteger();
}

// The steps depend on each other: the row sources need the queries, and the layout methods hand
// the row sources to the reports, so those two calls come last. No query is opened here.
TComprovanteEntrega::TComprovanteEntrega(db::Database* banco, int vias)
    : Q_ComprovanteQuebra(std::make_unique<db::Query>(banco))
    , Q_Comprovante(std::make_unique<db::Query>(banco))
    , Q_ComprovanteTitulos(std::make_unique<db::Query>(banco))
    , Q_ComprovanteTotal(std::make_unique<db::Query>(banco))
    , Q_ComprovanteRastreabilidade(std::make_unique<db::Query>(banco))
    , Q_Canhotos(std::make_unique<db::Query>(banco))
    , Q_ParametrosVendas(std::make_unique<db::Query>(banco))
    , ppComprovante(std::make_unique<report::Report>())
    , ppCanhotos(std::make_unique<report::Report>())
{
    Q_ComprovanteQuebra->SQL.SetText(sqlQuebra());
    Q_Comprovante->SQL.SetText(sqlItens());
    Q_ComprovanteTotal->SQL.SetText(sqlTotal());
    Q_ComprovanteTitulos->SQL.SetText(QString::fromUtf16(SqlTitulos));
    Q_ComprovanteRastreabilidade->SQL.SetText(QString::fromUtf16(SqlRastreabilidade));
    Q_Canhotos->SQL.SetText(QString::fromUtf16(SqlCanhotos));
    m_rastreioPedido = std::make_unique<db::Query>(banco);
    // Counts the traceable batches of one order by reusing the traceability SELECT with its key
    // list test swapped for a parameter. The replaced text must agree with SqlRastreabilidade to
    // the letter; if it does not, nothing is replaced and the statement has no :pedido to bind.
    m_rastreioPedido->SQL.SetText(
        u"SELECT COUNT(*) FROM ("_s +
        QString::fromUtf16(SqlRastreabilidade)
            .replace(u"IN (SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = 13)"_s, u"= :pedido"_s) +
        u")"_s);
    // The receipt flag belongs to the company that issued the invoice, so it is read again for
    // each page's invoice.
    Q_ParametrosVendas->SQL.SetText(
        u"SELECT P.IMPRIME_RECIBO_PGTO_ENTREGA FROM KORDA_VEN.PARAMETROS P\n"
        u"  JOIN KORDA_NFE.NOTA_FISCAL NF ON NF.CODIGO_EMPRESA = P.CODIGO_EMPRESA\n"
        u" WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal"_s);
    // Clamped in the same way as inside TPaginasEmVias, so that the test for several copies and
    // the row source agree.
    m_vias = std::max(1, vias);
    // The page query alone is wrapped with copies. ppDetailBand8BeforePrint casts m_quebra to this
    // type, so another kind of row source cannot be put here without changing that cast.
    m_quebra = std::make_unique<TPaginasEmVias>(*Q_ComprovanteQuebra, m_vias);
    m_itens = std::make_unique<report::DatasetRowSource>(*Q_Comprovante);
    m_titulos = std::make_unique<report::DatasetRowSource>(*Q_ComprovanteTitulos);
    m_rastreabilidade = std::make_unique<report::DatasetRowSource>(*Q_ComprovanteRastreabilidade);
    m_canhotos = std::make_unique<report::DatasetRowSource>(*Q_Canhotos);
    criaComprovante();
    criaCanhotos();
}

// Defined here, where the types held by the unique_ptr members are complete.
TComprovanteEntrega::~TComprovanteEntrega() = default;

// Runs the page query for the invoices of key list 1, which must be filled beforehand. The query
// divides by linhas, so it has to be at least 1. False means that no item was found and there is
// nothing to print.
bool TComprovanteEntrega::abreComprovante(int linhas)
{
    m_linhas = linhas;
    Q_ComprovanteQuebra->Close();
    Q_ComprovanteQuebra->ParamByName(u"linhas"_s).SetAsInteger(linhas);
    Q_ComprovanteQuebra->Open();
    return !Q_ComprovanteQuebra->IsEmpty();
}

// Expects abreComprovante to have opened the page query; the remaining queries are opened by the
// band handlers on the way.
report::Document TComprovanteEntrega::geraComprovante()
{
    return report::generate(*ppComprovante);
}

// Key list 13 must hold invoice ids at this point. Returns false when none of them passes the
// query's filters.
bool TComprovanteEntrega::abreCanhotos()
{
    abre(*Q_Canhotos);
    return !Q_Canhotos->IsEmpty();
}

report::Document TComprovanteEntrega::geraCanhotos()
{
    return report::generate(*ppCanhotos);
}

// Lays out three levels: the outer report walks the page rows, its detail band holds a sub-report
// with the items of that page, and its summary holds the traceability pages. The receipt stub is
// the footer of the page group, so it prints after the items and their totals, and its handler
// relies on that.
void TComprovanteEntrega::criaComprovante()
{
    report::Report& r = *ppComprovante;
    r.name = u"ppComprovante"_s;
    r.title = u"Comprovante de Entrega"_s;
    r.page.paper = QPageSize::A4;
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.font = FonteRelatorio(8);
    r.setSource(m_quebra.get());
    // Clears the state left by an earlier run, so that generating twice from the same object
    // starts alike.
    r.beforePrint = [this](report::Report&) { m_detalheImpresso = false; };

    // One page per row of the page query: each invoice's pages count from 1.
    r.addGroup(u"ppGroupNota"_s, u"ID_NOTA_FISCAL"_s).newPage = true;
    // Breaks on each copy of each page. The header has no height; the 31 mm footer becomes the
    // receipt stub further down.
    report::Group& pagina = r.addGroup(u"ppGroup5"_s, u"PAGINA_VIA"_s, 0, mmToUnits(31.0));
    pagina.newPage = true;
    Band& detalhe = r.addBand(BandType::Detail, u"ppDetailBand8"_s, mmToUnits(6.3));
    // This handler opens the queries behind the sub-reports, so it has to run before the band's
    // contents are printed.
    detalhe.beforePrint = [this](report::BandEvent&) { ppDetailBand8BeforePrint(); };

    auto& itens =
        detalhe.add<report::SubReport>(u"ppSubReport4"_s, {0, 0, r.page.printableWidth(), mmToUnits(6.3)});
    report::Report& sub = itens.report();
    // The item query is reopened for each page row, and the sub-report then prints from the start
    // its title, lines, filler and summary.
    sub.setSource(m_itens.get());

    Band& titulo = sub.addBand(BandType::Title, u"ppTitleBand4"_s, mmToUnits(42.9));
    titulo.beforePrint = [this](report::BandEvent&) { ppTitleBand4BeforePrint(); };
    texto(titulo, u"Comprovante de Entrega"_s, 3.7, 4.2, 60, 11, true);
    texto(titulo, u"Emitente:"_s, 116.2, 4.2, 14, 9);
    campo(titulo, u"CODIGO_EMITENTE"_s, 129.9, 4.2, 12, 9);
    texto(titulo, u"Documento"_s, 142.9, 4.2, 18, 9);
    campo(titulo, u"DOCUMENTO"_s, 161.9, 4.0, 36, 11).font = FonteRelatorio(11, true);
    struct Linha {
        const char16_t* rotulo;
        const char16_t* campo;
        double xRotulo, x, y;
    };
    // A row without a caption continues the one above it, as the trade name, address and telephone
    // do under the customer. Positions are in mm: caption, field, then the line's height on the
    // page.
    for (const Linha& l : {Linha{u"CNPJ:", u"CLIENTE_CNPJ", 0.8, 11.9, 10.8},
                           Linha{u"Cliente:", u"CLIENTE_DESCRICAO", 0.8, 11.9, 14.8},
                           Linha{nullptr, u"CLIENTE_FANTASIA", 0, 11.9, 18.8},
                           Linha{nullptr, u"CLIENTE_ENDERECO1", 0, 11.9, 22.8},
                           Linha{nullptr, u"CLIENTE_ENDERECO2", 0, 11.9, 26.7},
                           Linha{nullptr, u"CLIENTE_TELEFONE", 0, 11.9, 30.4},
                           Linha{u"Região:", u"REGIAO_VENDA_NOME", 0.8, 11.9, 34.1},
                           Linha{u"Emissão:", u"DATA_EMISSAO", 110.0, 132.0, 10.8},
                           Linha{u"Pedido:", u"SEQUENCIAL_PEDIDO", 110.0, 132.0, 14.8},
                           Linha{u"Categoria:", u"SEQUENCIAL_CATEGORIA_PEDIDO", 110.0, 132.0, 18.8},
                           Linha{u"Ordem Embarque/Entrega:", u"ORDEM_CARREGAMENTO", 98.0, 132.0, 22.8},
                           Linha{u"Agente:", u"AGENTE", 110.0, 132.0, 26.7},
                           Linha{u"Motorista:", u"MOTORISTA", 110.0, 132.0, 30.4},
                           Linha{u"Romaneio:", u"SEQUENCIAL_ROMANEIO", 110.0, 132.0, 34.1},
                           Linha{u"Placa:", u"PLACA_VEICULO", 160.0, 170.4, 34.1}}) {
        // A caption longer than its room prints smaller rather than cut.
        if (l.rotulo)
            texto(titulo, QString::fromUtf16(l.rotulo), l.xRotulo, l.y, l.x - l.xRotulo - 0.5).shrinkToFit =
                true;
        // The region row gets its caption alone. Fields are 60 mm wide, except for the plate at
        // 170.4 mm, where 25 mm is what remains before the edge.
        if (QStringView(l.campo) != u"REGIAO_VENDA_NOME")
            campo(titulo, QString::fromUtf16(l.campo), l.x, l.y, l.x > 150 ? 25 : 60);
    }
    // Starts with a default text; ppDetailBand8BeforePrint sets the real copy number for each
    // page.
    m_via = &rotulo(titulo, u"ppLabelVia"_s, u"1a. Via"_s, 188.6, 10.8, 12);
    m_via->font = FonteRelatorio(8, false, true);
    texto(titulo, u"Pag."_s, 184.2, 14.8, 6);
    // The page number and the page count are those of the invoice, not of the whole document, and
    // are written by ppTitleBand4BeforePrint.
    m_pagina = &rotulo(titulo, u"ppLabelPagina"_s, {}, 190.5, 14.8, 3);
    m_pagina->alignment = Alignment::Right;
    texto(titulo, u"/"_s, 193.4, 14.8, 1);
    m_paginas = &rotulo(titulo, u"ppLabelPaginas"_s, {}, 194.2, 14.8, 4);
    struct Cabeca {
        const char16_t* texto;
        double x;
    };
    for (const Cabeca& c : {Cabeca{u"Produto", 0.8}, Cabeca{u"Descrição", 16.7}, Cabeca{u"Qtde", 109.8},
                            Cabeca{u"Peso", 118.3}, Cabeca{u"Und.", 137.3}, Cabeca{u"Unitário", 146.6},
                            Cabeca{u"ICMS ST", 163.5}, Cabeca{u"Total", 178.6}})
        texto(titulo, QString::fromUtf16(c.texto), c.x, 39.2, 15, 8, true);

    // The sub-report's data has no region column: the customer's region is
    // kept in no table of this database.
    m_linhaItem = &sub.addBand(BandType::Detail, u"ppDetailBand10"_s, mmToUnits(AlturaLinha));
    // Each printed line takes its own height off the filler, which keeps the summary at the same
    // place on the page.
    m_linhaItem->afterPrint = [this](Band&) { ppDetailBand10AfterPrint(); };
    campo(*m_linhaItem, u"CODIGO_PRODUTO"_s, 0.8, 0, 14, 8, Alignment::Right);
    campo(*m_linhaItem, u"DESCRICAO_PRODUTO"_s, 16.4, 0, 92);
    campo(*m_linhaItem, u"QUANTIDADE_VOLUMES"_s, 103.0, 0, 12, 8, Alignment::Right);
    campo(*m_linhaItem, u"PESO"_s, 116.0, 0, 18, 8, Alignment::Right, u"#,0.000;(#,0.000)"_s);
    campo(*m_linhaItem, u"UNIDADE_MEDIDA"_s, 137.3, 0, 8);
    campo(*m_linhaItem, u"VALOR_UNITARIO"_s, 146.6, 0, 15, 8, Alignment::Right, QString::fromUtf16(Valor));
    campo(*m_linhaItem, u"VALOR_ICMS_ST"_s, 163.5, 0, 14, 8, Alignment::Right, QString::fromUtf16(Valor));
    campo(*m_linhaItem, u"VALOR_TOTAL"_s, 178.6, 0, 18, 8, Alignment::Right, QString::fromUtf16(Valor));

    // The issue date is the same on all lines of an invoice, so this group closes once, after the
    // page's last item, and its footer can act as the filler. After 10 of 13 lines it is still
    // about 11 mm high.
    report::Group& data = sub.addGroup(u"ppGroup4"_s, u"DATA_EMISSAO"_s, 0, AlturaEnchimento);
    m_enchimento = &data.footer();
    m_enchimento->name = u"ppGroupFooterBand4"_s;
    // Runs even when no height is left to fill; besides the filler's place it is the point where
    // the totals are read, ahead of the summary that shows them.
    m_enchimento->beforePrint = [this](report::BandEvent&) { ppGroupFooterBand4BeforePrint(); };

    Band& sumario = sub.addBand(BandType::Summary, u"ppSummaryBand4"_s, mmToUnits(36.3));
    m_itensRotulo = &rotulo(sumario, u"ppLabelItens"_s, u"Itens"_s, 5.6, 0.5, 10);
    // Takes the same place as the grand total. ppDetailBand8BeforePrint shows one or the other,
    // dots meaning that the invoice goes on.
    m_pontilhado = &rotulo(sumario, u"ppLabelPontilhado"_s, u"..............."_s, 172.2, 0.5, 25, 8, true);
    // Order of the array: number of items, volumes, weight, value. ppGroupFooterBand4BeforePrint
    // fills the entries by these positions.
    m_totais[0] = &rotulo(sumario, u"ppLabelTotalItens"_s, {}, 1.1, 0.5, 4);
    m_totais[1] = &rotulo(sumario, u"ppLabelTotalVolumes"_s, {}, 100.0, 0.5, 15, 8, true);
    m_totais[2] = &rotulo(sumario, u"ppLabelTotalPeso"_s, {}, 116.0, 0.5, 18, 8, true);
    m_totais[3] = &rotulo(sumario, u"ppLabelValorTotalGeral"_s, {}, 173.3, 0.5, 23, 8, true);
    m_totais[1]->alignment = m_totais[2]->alignment = m_totais[3]->alignment = Alignment::Right;
    texto(sumario, u"Condições Comerciais"_s, 0.8, 5.3, 40, 7);
    texto(sumario, u"Vencimentos"_s, 80.4, 5.3, 30, 7);
    texto(sumario, u"Espécie de Cobrança:"_s, 0.8, 9.8, 30);
    campo(sumario, u"ESPECIE_COBRANCA"_s, 31.5, 9.8, 45);
    texto(sumario, u"Condição Pagto:"_s, 0.8, 14.0, 30);
    campo(sumario, u"CONDICAO_PAGAMENTO"_s, 31.5, 14.0, 45);
    // The due dates stand beside the commercial terms. Their query has been opened by
    // ppDetailBand8BeforePrint for the same invoice.
    auto& titulos = sumario.add<report::SubReport>(
        u"ppSubReportTitulos"_s, {mmToUnits(80), mmToUnits(9.0), mmToUnits(80), mmToUnits(4)});
    titulos.report().setSource(m_titulos.get());
    Band& linhaTitulo = titulos.report().addBand(BandType::Detail, u"ppDetailBandTitulo"_s, mmToUnits(3.5));
    campo(linhaTitulo, u"NUMERO_TITULO"_s, 0, 0, 20, 8, Alignment::Right);
    campo(linhaTitulo, u"DATA_VENCIMENTO"_s, 22, 0, 20, 8, Alignment::Center).mask = u"dd/mm/yyyy"_s;
    texto(linhaTitulo, u"R$"_s, 44, 0, 5);
    campo(linhaTitulo, u"VALOR"_s, 50, 0, 25, 8, Alignment::Right, QString::fromUtf16(Valor));
    texto(sumario, u"Transportadora/Entregador"_s, 36.8, 29.9, 40);
    texto(sumario, u"Cliente"_s, 124.6, 29.9, 20);
    texto(sumario, u"Data"_s, 184.2, 29.9, 10);

    // The receipt stub: the footer of each page's group.
    m_recibo = &pagina.footer();
    m_recibo->name = u"ppGroupFooterBand5"_s;
    texto(*m_recibo, u"RECIBO"_s, 5.0, 5.0, 30, 11, true);
    m_dadosRecibo = &rotulo(*m_recibo, u"ppLabelDadosRecibo"_s, {}, 6.9, 11.1, 159);
    texto(*m_recibo, u"Emissão:"_s, 166.2, 15.6, 12);
    texto(*m_recibo, u"Pedido:"_s, 168.5, 19.6, 10);
    texto(*m_recibo, u"Data"_s, 118.0, 25.9, 10);
    // Filled from the invoice's totals.
    rotulo(*m_recibo, u"ppLabelReciboDocumento"_s, {}, 162.2, 5.0, 36, 11, true);
    rotulo(*m_recibo, u"ppLabelReciboEmissao"_s, {}, 178.3, 15.6, 20);
    rotulo(*m_recibo, u"ppLabelReciboPedido"_s, {}, 178.3, 19.6, 20);
    rotulo(*m_recibo, u"ppLabelReciboRazaoSocial"_s, {}, 42.5, 25.9, 70).alignment = Alignment::Center;
    // Reads the totals query without opening it, because ppGroupFooterBand4BeforePrint has done so
    // for this page's invoice. The four labels are found by name and the result is used at once,
    // so the names must stay equal to those given just above.
    m_recibo->beforePrint = [this](report::BandEvent&) {
        db::Query& t = *Q_ComprovanteTotal;
        m_dadosRecibo->text = u"Recebemos de "_s + t.FieldByName(u"CLIENTE_NOME"_s).AsString() + u" ("_s +
                              t.FieldByName(u"CLIENTE_CNPJ"_s).AsString() + u") a importância de R$ "_s +
                              rtl::FormatFloat(u"#,0.00", t.FieldByName(u"VALOR_TOTAL_GERAL"_s).AsFloat());
        ppComprovante->find<report::Label>(u"ppLabelReciboDocumento"_s)->text =
            t.FieldByName(u"DOCUMENTO"_s).AsString();
        ppComprovante->find<report::Label>(u"ppLabelReciboEmissao"_s)->text =
            t.FieldByName(u"DATA_EMISSAO"_s).AsString();
        ppComprovante->find<report::Label>(u"ppLabelReciboPedido"_s)->text =
            t.FieldByName(u"SEQUENCIAL_PEDIDO"_s).AsString();
        ppComprovante->find<report::Label>(u"ppLabelReciboRazaoSocial"_s)->text =
            t.FieldByName(u"RAZAO_SOCIAL"_s).AsString();
    };

    // Printed once, after the last page of the last invoice, when the orders of the printed pages
    // have been put in key list 13.
    Band& rastreio = r.addBand(BandType::Summary, u"ppSummaryBand5"_s, mmToUnits(1));
    rastreio.beforePrint = [this](report::BandEvent&) { ppSummaryBand5BeforePrint(); };
    rastreio.afterPrint = [this](Band&) { ppSummaryBand5AfterPrint(); };
    criaRastreabilidade(rastreio);
}

// Builds the traceability sheets as a sub-report, with one group and a new page for each customer.
// The group needs equal customers next to each other, which the ORDER BY of SqlRastreabilidade
// provides by sorting on the same expression.
void TComprovanteEntrega::criaRastreabilidade(Band& sumario)
{
    auto& sub = sumario.add<report::SubReport>(u"ppSubReportRastreabilidade"_s,
                                               {0, 0, ppComprovante->page.printableWidth(), mmToUnits(1)});
    report::Report& r = sub.report();
    r.setSource(m_rastreabilidade.get());
    report::Group& cliente =
        r.addGroup(u"ppGroup7"_s, u"CLIENTE_DESCRICAO"_s, mmToUnits(42.3), mmToUnits(22.0));
    cliente.newPage = true;
    Band& cab = cliente.header();
    cab.name = u"ppGroupHeaderBand7"_s;
    cab.beforePrint = [this](report::BandEvent&) { ppGroupHeaderBand7BeforePrint(); };
    m_logoRastreabilidade = &cab.add<report::ImageControl>(
        u"ppImageRastreabilidade"_s, {mmToUnits(1.1), mmToUnits(0.3), mmToUnits(40), mmToUnits(12)});
    m_logoRastreabilidade->mode = report::ImageMode::Proportional;
    texto(cab, u"Comprovante de entrega de mercadorias"_s, 145.5, 14.6, 55);
    struct Linha {
        const char16_t* rotulo;
        const char16_t* campo;
        double xRotulo, x, y;
    };
    for (const Linha& l : {Linha{u"Cliente:", u"CLIENTE_DESCRICAO", 0.8, 11.9, 18.0},
                           Linha{u"End:", u"CLIENTE_ENDERECO", 0.8, 11.9, 22.0},
                           Linha{u"Bairro:", u"CLIENTE_BAIRRO", 0.8, 11.9, 26.0},
                           Linha{u"Cidade:", u"CLIENTE_CIDADE", 0.8, 11.9, 30.0},
                           Linha{u"Fatura:", u"DOCUMENTO", 135.0, 154.8, 18.0},
                           Linha{u"CNPJ:", u"CLIENTE_CNPJ", 135.0, 154.8, 22.0},
                           Linha{u"Data:", u"DATA_EMISSAO", 135.0, 154.8, 26.0},
                           Linha{u"Condição Pagto:", u"CONDICAO_PAGAMENTO", 130.0, 154.8, 30.0}}) {
        // Just the invoice caption and its field are set in bold. QStringView is used so that the
        // texts are compared and not the pointers.
        texto(cab, QString::fromUtf16(l.rotulo), l.xRotulo, l.y, l.x - l.xRotulo - 0.5, 8,
              QStringView(l.rotulo) == u"Fatura:");
        campo(cab, QString::fromUtf16(l.campo), l.x, l.y, 45).font =
            FonteRelatorio(8, QStringView(l.campo) == u"DOCUMENTO");
    }
    texto(cab, u"1a. Via"_s, 185.0, 10.0, 12, 8, true);
    struct Coluna {
        const char16_t* rotulo;
        const char16_t* campo;
        double x;
        const char16_t* mascara;
    };
    Band& det = r.addBand(BandType::Detail, u"ppDetailBandRastreabilidade"_s, mmToUnits(3.7));
    // One entry makes both the heading and the field under it, which keeps them at the same x
    // position.
    for (const Coluna& c :
         {Coluna{u"Especie", u"ID_ESPECIE", 0.0, nullptr}, Coluna{u"Cab.", u"SEQUENCIA_ABATE", 10.8, nullptr},
          Coluna{u"Data Abate", u"DATA_ABATE", 19.6, u"dd/mm/yyyy"},
          Coluna{u"Qtde", u"QUANTIDADE", 36.8, nullptr},
          Coluna{u"Produto", u"PRODUTO_DESCRICAO", 47.9, nullptr},
          Coluna{u"Peso", u"PESO", 152.9, u"#,0.000"}, Coluna{u"Valor", u"VALOR_UNITARIO", 168.3, u"#,0.00"},
          Coluna{u"Total", u"VALOR_TOTAL", 183.4, u"#,0.00"}}) {
        texto(cab, QString::fromUtf16(c.rotulo), c.x, 37.8, 12, 8, true);
        // A numeric mask also means right alignment; the date column has a mask too but stays on
        // the left like the plain columns. The product gets 100 mm, the others 14.
        campo(det, QString::fromUtf16(c.campo), c.x, 0,
              QStringView(c.campo) == u"PRODUTO_DESCRICAO" ? 100 : 14, 8,
              c.mascara && QStringView(c.mascara) != u"dd/mm/yyyy" ? Alignment::Right : Alignment::Left,
              c.mascara ? QString::fromUtf16(c.mascara) : QString());
    }
    Band& rod = cliente.footer();
    rod.name = u"ppGroupFooterBand7"_s;
    // Sums of weight and value for a customer. Without resetGroup they would carry on from one
    // customer to the next.
    for (const auto& [nome, campoSoma, x] : {std::tuple{u"ppDBCalcPeso"_s, u"PESO"_s, 145.0},
                                             std::tuple{u"ppDBCalcTotal"_s, u"VALOR_TOTAL"_s, 180.0}}) {
        auto& soma = rod.add<report::CalcText>(nome, {mmToUnits(x), 0, mmToUnits(18), 14});
        soma.field = campoSoma;
        soma.resetGroup = u"ppGroup7"_s;
        soma.mask = campoSoma == u"PESO" ? u"#,0.000"_s : u"#,0.00"_s;
        soma.alignment = Alignment::Right;
    }
    texto(rod, u"Recebi (emos) a Mercadoria em Perfeito Estado"_s, 0.8, 6.0, 80);
    texto(rod, u"Transportadora"_s, 20.0, 17.0, 30);
    texto(rod, u"Cliente Assinatura e Carimbo"_s, 90.0, 17.0, 45);
    texto(rod, u"Data"_s, 170.0, 17.0, 10);
}

// Builds the stub list: one framed block for each invoice, grouped by load with a new page for
// each. It needs no reopening of queries while printing, as everything comes from the single row
// of Q_Canhotos.
void TComprovanteEntrega::criaCanhotos()
{
    report::Report& r = *ppCanhotos;
    r.name = u"ppCanhotos"_s;
    r.title = u"Relação de Canhotos"_s;
    r.page.paper = QPageSize::A4;
    r.page.leftMargin = r.page.topMargin = r.page.rightMargin = r.page.bottomMargin = mmToUnits(6.35);
    r.font = FonteRelatorio(8);
    r.setSource(m_canhotos.get());
    Band& cab = r.addBand(BandType::PageHeader, u"ppHeaderBandCanhotos"_s, mmToUnits(16.1));
    m_logoCanhotos = &cab.add<report::ImageControl>(
        u"ppImageCanhotos"_s, {mmToUnits(1.6), mmToUnits(0.5), mmToUnits(40), mmToUnits(15)});
    m_logoCanhotos->mode = report::ImageMode::Proportional;
    // Done at the start of the run and not here, so building the layout does not load the logo.
    r.beforePrint = [this](report::Report&) { CarregaLogotipoUmaVez(m_logoCanhotos); };
    texto(cab, u"Relação de Canhotos"_s, 143.9, 9.5, 55, 14, true);

    report::Group& romaneio = r.addGroup(u"ppGroupRomaneio"_s, u"SEQUENCIAL_ROMANEIO"_s, mmToUnits(6), 0);
    romaneio.newPage = true;
    // The handler below holds a reference to this label. The label belongs to the report, so it
    // outlives this function.
    auto& titulo = rotulo(romaneio.header(), u"ppLabelRomaneio"_s, {}, 0.8, 1.0, 80, 10, true);
    romaneio.header().beforePrint = [this, &titulo](report::BandEvent&) {
        titulo.text = u"Romaneio: "_s + Q_Canhotos->FieldByName(u"SEQUENCIAL_ROMANEIO"_s).AsString();
    };

    // The frame is 22.5 mm high and starts 0.5 mm down, which leaves 0.8 mm free at the bottom so
    // that neighbouring frames do not touch.
    Band& det = r.addBand(BandType::Detail, u"ppDetailBandCanhoto"_s, mmToUnits(23.8));
    auto& moldura = det.add<report::ShapeControl>(
        u"ppShapeCanhoto"_s, {0, mmToUnits(0.5), r.page.printableWidth(), mmToUnits(22.5)});
    moldura.shape = report::ShapeKind::Rectangle;
    texto(det, u"CNPJ:"_s, 1.0, 1.0, 8, 6, true);
    campo(det, u"CNPJ_CLIENTE"_s, 9.0, 1.0, 30, 6).font = FonteRelatorio(6, true);
    campo(det, u"RAZAO_SOCIAL_CLIENTE"_s, 40.0, 1.0, 48, 6).font = FonteRelatorio(6, true);
    texto(det, u"PEDIDO:"_s, 1.0, 4.2, 10, 6, true);
    campo(det, u"SEQUENCIAL_PEDIDO"_s, 11.0, 4.2, 14, 6).font = FonteRelatorio(6, true);
    texto(det, u"AGENTE:"_s, 26.0, 4.2, 10, 6, true);
    campo(det, u"CODIGO_REPRESENTANTE"_s, 36.0, 4.2, 10, 6).font = FonteRelatorio(6, true);
    texto(det, u"COBRANÇA:"_s, 47.0, 4.2, 13, 6, true);
    campo(det, u"ESPECIE_COBRANCA"_s, 60.0, 4.2, 18, 6).font = FonteRelatorio(6, true);
    texto(det, u"R$"_s, 1.0, 7.4, 4, 6, true);
    campo(det, u"VALOR_TOTAL"_s, 5.0, 7.4, 20, 6, Alignment::Left, u",0.00"_s).font = FonteRelatorio(6, true);
    // Draws the invoice's access key, and the field below repeats it as readable text from the
    // same column.
    auto& barras = det.add<report::BarcodeControl>(
        u"ppBarCodeChave"_s, {mmToUnits(88.6), mmToUnits(4.2), mmToUnits(72), mmToUnits(9)});
    barras.field = u"CODBARRA"_s;
    campo(det, u"CODBARRA"_s, 88.6, 13.6, 72, 6, Alignment::Center);
    texto(det, u"NF-e"_s, 164.9, 3.7, 30, 10).alignment = Alignment::Center;
    campo(det, u"NUMERO_TEXTO"_s, 164.9, 8.0, 30, 10, Alignment::Center).font = FonteRelatorio(10, true);
    campo(det, u"SERIE_TEXTO"_s, 164.9, 12.5, 30, 10, Alignment::Center).font = FonteRelatorio(10, true);
    texto(det, u"DATA DE RECEBIMENTO"_s, 1.0, 11.3, 40, 6);
    texto(det, u"IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"_s, 42.0, 11.3, 45, 6);

    Band& rod = r.addBand(BandType::PageFooter, u"ppFooterBandCanhotos"_s, mmToUnits(4.2));
    texto(rod, u"Kolvarin Software"_s, 0.8, 0.5, 40, 7);
    // The user is a column of the query, the database's own USER, and so is the same on each page.
    campo(rod, u"USUARIO"_s, 80.0, 0.5, 40, 7, Alignment::Center);
    auto& data = rod.add<report::SysData>(u"ppSystemVariableData"_s,
                                          {mmToUnits(140), mmToUnits(0.5), mmToUnits(25), 12});
    data.data = report::SysDataKind::Date;
    auto& pagina = rod.add<report::SysData>(u"ppSystemVariablePagina"_s,
                                            {mmToUnits(170), mmToUnits(0.5), mmToUnits(26), 12});
    pagina.data = report::SysDataKind::PageNumber;
    pagina.alignment = Alignment::Right;
}

// Prepares one page before its contents print: it runs the page's queries for the current invoice,
// then sets what is visible and resets the filler. It also notes the order in key list 13 for the
// traceability pages at the end. An invoice of three pages does so three times, which does not
// double any row, since the list is used in an IN test.
void TComprovanteEntrega::ppDetailBand8BeforePrint()
{
    db::Query& pagina = *Q_ComprovanteQuebra;
    // Taken from the page row, so the same invoice is bound to the item, title and parameter
    // queries below.
    const rtl::Variant nota = pagina.FieldByName(u"ID_NOTA_FISCAL"_s).Value();
    Q_Comprovante->Close();
    Q_Comprovante->ParamByName(u"id_nota_fiscal"_s).SetValue(nota);
    Q_Comprovante->ParamByName(u"inicio"_s).SetAsInteger(pagina.FieldByName(u"INICIO_SELECAO"_s).AsInteger());
    Q_Comprovante->ParamByName(u"fim"_s).SetAsInteger(pagina.FieldByName(u"FIM_SELECAO"_s).AsInteger());
    Q_Comprovante->Open();
    // A note without an order (typed by hand) has no traceability to list.
    if (!Q_Comprovante->IsEmpty() && !Q_Comprovante->FieldByName(u"SEQUENCIAL_PEDIDO"_s).IsNull())
        InsereClausulaIn(13, Q_Comprovante->FieldByName(u"SEQUENCIAL_PEDIDO"_s).Value());
    Q_ComprovanteTitulos->Close();
    Q_ComprovanteTitulos->ParamByName(u"id_nota_fiscal"_s).SetValue(nota);
    Q_ComprovanteTitulos->Open();
    // Totals belong to the invoice's last page. On page 2 of 3 they are hidden and the dotted line
    // is shown instead; on page 3 it is the reverse.
    const bool ultima =
        pagina.FieldByName(u"QUEBRA"_s).AsInteger() == pagina.FieldByName(u"QUEBRA_FINAL"_s).AsInteger();
    m_itensRotulo->visible = ultima;
    for (report::Label* l : m_totais)
        l->visible = ultima;
    m_pontilhado->visible = !ultima;
    // With several copies the row source knows which one is being printed. The cast is valid
    // because the constructor always stores a TPaginasEmVias in m_quebra.
    if (m_vias > 1)
        m_via->text = QString::number(static_cast<const TPaginasEmVias&>(*m_quebra).via()) + u"a. Via"_s;
    else
        m_via->text = m_detalheImpresso ? u"2a. Via"_s : u"1a. Via"_s;
    m_detalheImpresso = true;
    // The previous page has shrunk the filler line by line, so it must start again from its full
    // height.
    m_enchimento->height = AlturaEnchimento;

    // The stub is the customer's receipt: it is left out where the orders'
    // traceability pages take its place, and where the company prints none.
    Q_ParametrosVendas->Close();
    Q_ParametrosVendas->ParamByName(u"id_nota_fiscal"_s).SetValue(nota);
    Q_ParametrosVendas->Open();
    // A company without a parameter row is treated like one with the flag off.
    const bool imprimeRecibo =
        !Q_ParametrosVendas->IsEmpty() && Q_ParametrosVendas->Fields(0).AsInteger() == 1;
    // Without an order the parameter is null, the comparison matches nothing and the count is 0,
    // so the company's flag alone decides. The count query also tests the company's traceability
    // flag, so where that is off the stub is not held back. COUNT returns a row in any case, hence
    // no test for an empty result.
    m_rastreioPedido->Close();
    m_rastreioPedido->ParamByName(u"pedido"_s)
        .SetValue(Q_Comprovante->IsEmpty() ? rtl::Variant()
                                           : Q_Comprovante->FieldByName(u"SEQUENCIAL_PEDIDO"_s).Value());
    m_rastreioPedido->Open();
    m_recibo->visible = imprimeRecibo && m_rastreioPedido->Fields(0).AsInteger() == 0;
}

// The page row gives both numbers, so the second page of a three-page invoice reads 2 / 3 whatever
// its place in the document.
void TComprovanteEntrega::ppTitleBand4BeforePrint()
{
    m_pagina->text = Q_ComprovanteQuebra->FieldByName(u"QUEBRA"_s).AsString();
    m_paginas->text = Q_ComprovanteQuebra->FieldByName(u"QUEBRA_FINAL"_s).AsString();
}

// Stops at zero, because the line heights are converted from mm and their sum may not match the
// filler exactly.
void TComprovanteEntrega::ppDetailBand10AfterPrint()
{
    m_enchimento->height = std::max(0.0, m_enchimento->height - m_linhaItem->height);
}

// Reads the invoice's totals and writes them to the summary labels. This runs on pages where those
// labels are hidden as well, since the receipt stub takes the customer, document and value from
// the same query.
void TComprovanteEntrega::ppGroupFooterBand4BeforePrint()
{
    Q_ComprovanteTotal->Close();
    Q_ComprovanteTotal->ParamByName(u"id_nota_fiscal"_s)
        .SetValue(Q_ComprovanteQuebra->FieldByName(u"ID_NOTA_FISCAL"_s).Value());
    Q_ComprovanteTotal->Open();
    db::Query& t = *Q_ComprovanteTotal;
    m_totais[0]->text = t.FieldByName(u"ITENS"_s).AsString();
    m_totais[1]->text = rtl::FormatFloat(u"#,0", t.FieldByName(u"QUANTIDADE_VOLUMES"_s).AsFloat());
    m_totais[2]->text = rtl::FormatFloat(u"#,0.000;(#,0.000)", t.FieldByName(u"PESO"_s).AsFloat());
    m_totais[3]->text = rtl::FormatFloat(Valor, t.FieldByName(u"VALOR_TOTAL_GERAL"_s).AsFloat());
}

// The query waits until here because key list 13 is filled page by page; opened earlier, it would
// miss the orders of later pages.
void TComprovanteEntrega::ppSummaryBand5BeforePrint()
{
    abre(*Q_ComprovanteRastreabilidade);
}

// Sets the stub's visibility once more from the result of the whole run: shown when no batch was
// traced and the flag is 1. The flag is that of the last invoice printed, as the parameter query
// still stands there. In the next run ppDetailBand8BeforePrint decides again for each page.
void TComprovanteEntrega::ppSummaryBand5AfterPrint()
{
    m_recibo->visible = Q_ComprovanteRastreabilidade->IsEmpty() && !Q_ParametrosVendas->IsEmpty() &&
                        Q_ParametrosVendas->Fields(0).AsInteger() == 1;
}

// The header is printed again for each customer, whereas the stub list asks for its logo just
// once, at the start of its run.
void TComprovanteEntrega::ppGroupHeaderBand7BeforePrint()
{
    CarregaLogotipoUmaVez(m_logoRastreabilidade);
}
