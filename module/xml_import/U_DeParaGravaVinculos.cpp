// The mapping form's save: what the user linked to the invoice (cattle
// orders, return incident reports and their financial rule, payable titles
// with their costs and approval, referenced documents).

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

// Once the invoice has its number, these steps write what hangs on it: rows linking cattle orders,
// incident reports updated to point to it, payable titles created or attached, and rows for
// referenced documents. Each method walks its own in-memory grid and sends one or more statements
// per line through ExecutaGravacao. The invoice row must exist first, because later statements
// update it or read from it. Most steps do nothing when the category does not ask for them or the
// grid is empty, but GravaTitulos settles the collection location before it looks at its grid.
void TDeParaMotor::GravaOrdensCompraAnimais()
{
    // The category's flag and the grid must both agree: rows left in the grid are ignored when the
    // category does not ask for cattle orders.
    if (ordem_compra_animais != 1 || RxMemoryOcAnimais.IsEmpty())
        return;
    try {
        // Each row draws its own key from the sequence inside the INSERT, since nothing later
        // needs to know it.
        for (RxMemoryOcAnimais.First(); !RxMemoryOcAnimais.Eof(); RxMemoryOcAnimais.Next())
            ExecutaGravacao(
                QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO\n"
                               "  (ID_NOTA_ENTRADA_ORD_COMP_GADO, SEQUENCIAL_NOTA_ENTRADA, "
                               "ID_ORDEM_COMPRA_GADO)\n"
                               "VALUES (KORDA_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO.NEXTVAL, "
                               ":SEQUENCIAL_NOTA_ENTRADA, :ID_ORDEM_COMPRA_GADO)"),
                {{"SEQUENCIAL_NOTA_ENTRADA", NotaGravada},
                 {"ID_ORDEM_COMPRA_GADO",
                  RxMemoryOcAnimais.FieldByName(QStringLiteral("ID_ORDEM_COMPRA_GADO")).Value()}});
    } catch (const std::exception& e) {
        // The cause is kept behind the general text, so the user sees which step failed and why.
        // Rows inserted before the failure are not undone here.
        throw Excecao(QStringLiteral(
                          " - Operação não realizada! Problemas ao adicionar o Ordem de Compra de Animais!") +
                      MensagemDe(e));
    }
}

// Tells whether at least one incident report linked to the invoice belongs to an order whose
// collection type is 'CT'. It finds the reports through their SEQUENCIAL_NOTA_ENTRADA, so it sees
// nothing until that link has been written.
bool TDeParaMotor::verificaBOPedidoCartao(double Nota)
{
    // The query yields the constant 1 for each match and no row otherwise, so a null first value
    // means that there is none.
    return !PrimeiroValor(QStringLiteral(" select 1 bo_pedido_venda_cartao\n"
                                         "   from KORDA_VEN.boletim_ocorrencia_dev b, KORDA_VEN.pedido p,\n"
                                         "        KORDA_FIN.especie_cobranca ec\n"
                                         "  where b.sequencial_pedido = p.sequencial_pedido\n"
                                         "    and p.id_especie_cobranca = ec.id_especie_cobranca\n"
                                         "    and ec.tipo = 'CT'\n"
                                         "    and b.sequencial_nota_entrada = :sequencial_nota_entrada"),
                          {{"sequencial_nota_entrada", Nota}})
                .isNull();
}

// Links the reports first and settles the financial rule after that, because the card test reads
// the links just written.
void TDeParaMotor::GravaBoletinsOcorrencia()
{
    if (solicita_boletim_ocorrencia != 1 || RxMemoryBO.IsEmpty())
        return;
    // The NOTA_ENTRADA mark on the reports is touched only when the category's column is 0;
    // otherwise just the link is written.
    const bool marcaNota = ColunaCategoria("IMPRIME_NOTA_DEVOLUCAO") == 0;
    // One statement builder for linking and unlinking, always for the report on which RxMemoryBO
    // stands. A null `nota` writes NULL and, if the mark is in use, 0; a real one writes its
    // number and 1.
    const auto vincula = [&](const rtl::Variant& nota) {
        QString sql =
            QStringLiteral("UPDATE KORDA_VEN.BOLETIM_OCORRENCIA_DEV SET SEQUENCIAL_NOTA_ENTRADA = ") +
            (nota.isNull() ? QStringLiteral("NULL") : QStringLiteral(":SEQUENCIAL_NOTA_ENTRADA"));
        if (marcaNota)
            sql += nota.isNull() ? QStringLiteral(",NOTA_ENTRADA = 0") : QStringLiteral(",NOTA_ENTRADA = 1");
        // NVL is needed because in SQL a null OPERACAO compared with 'R' is not true, and such
        // reports would be skipped. As 'X' they are updated, while those with 'R' stay untouched.
        sql += QStringLiteral(
            "\n WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV AND NVL(OPERACAO, "
            "'X') <> 'R'");
        db::Params p;
        // The placeholder exists in the text only when there is a number to write, so the
        // parameter is bound under the same condition.
        if (!nota.isNull())
            Liga(p, "SEQUENCIAL_NOTA_ENTRADA", nota);
        Liga(p, "ID_BOLETIM_OCORRENCIA_DEV",
             RxMemoryBO.FieldByName(QStringLiteral("ID_BOLETIM_OCORRENCIA_DEV")).Value());
        ExecutaGravacao(sql, p);
    };
    try {
        for (RxMemoryBO.First(); !RxMemoryBO.Eof(); RxMemoryBO.Next())
            vincula(NotaGravada);
        // The rule is written only when the form shows this group; otherwise the invoice's column
        // is left alone.
        if (tela.GRB_RegraFinanceira) {
            cxDB_RegraFinanceiraHabilitado = true;
            QString regra = RegraFinanceira;
            // Must come after the loop above. On a match the form's own value becomes "R" too and
            // its field is locked, so the screen agrees with what is stored.
            if (verificaBOPedidoCartao(NotaGravada)) {
                regra = QStringLiteral("R");
                RegraFinanceira = regra;
                cxDB_RegraFinanceiraHabilitado = false;
            }
            // The rule picked on the form is kept; a card-paid report forces
            // the refund.
            if (!regra.isEmpty())
                ExecutaGravacao(
                    QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET REGRA_FINANCEIRA_DEVOLUCAO = "
                                   ":REGRA\n WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                    {{"REGRA", regra}, {"SEQUENCIAL_NOTA_ENTRADA", NotaGravada}});
        }
    } catch (const std::exception& e) {
        vincula(rtl::Null);
        throw Excecao(QStringLiteral(" - Operação não realizada! Problemas ao adicionar o B.O.!") +
                      MensagemDe(e));
    }
}

// Works in two stages: it finds the collection location for the company, then handles each title
// in due date order. A title is either an existing advance that gets attached or a new row; both
// end in the same cost and approval block.
void TDeParaMotor::GravaTitulos()
{
    const rtl::Variant local =
        PrimeiroValor(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL FROM "
                                     "KORDA_FIN.PARAMETRO_LOCAL_COBRANCA\n"
                                     " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND USUARIO = USER"),
                      {{"CODIGO_EMPRESA", CodigoEmpresa}});
    rtl::Variant localParametro;
    // The second lookup runs only when the user has no location of his own and the rule allows it.
    if (local.isNull() && m_regras.LocalTituloPorParametros)
        localParametro = PrimeiroValor(QStringLiteral("SELECT CODIGO_EMPRESA_LOCAL_TIT_PAGAR FROM "
                                                      "KORDA_FIN.PARAMETROS\n"
                                                      " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                       {{"CODIGO_EMPRESA", CodigoEmpresa}});
    // The user's location wins, then the company parameter, then the company itself: with no user
    // row and a parameter of 3 the result is 3, and with neither, company 1 gives 1. It is set
    // before the test for an empty grid, so the member is filled even when there are no titles.
    m_localCobranca = !local.isNull()            ? local.toFloat()
                      : !localParametro.isNull() ? localParametro.toFloat()
                                                 : CodigoEmpresa;
    if (RxMTitulos.IsEmpty())
        return;
    // Kept so that the user's sort order can be put back after the loop.
    const QString indice = RxMTitulos.IndexFieldNames();
    // The position in this order becomes part of the title number, so the earliest due date must
    // come first.
    RxMTitulos.SetIndexFieldNames(QStringLiteral("DataVencimento"));
    const auto f = [this](const char* n) -> db::Field& {
        return RxMTitulos.FieldByName(QString::fromUtf8(n));
    };
    // Read once before the loop, because the same default applies to every new title of the
    // company.
    const rtl::Variant especie = PrimeiroValor(QStringLiteral("SELECT SEQUENCIAL_ESPECIE_DEFAULT FROM "
                                                              "KORDA_MAT.PARAMETRO_MATERIAIS\n"
                                                              " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"),
                                               {{"CODIGO_EMPRESA", CodigoEmpresa}});
    int posicao = 0;
    for (RxMTitulos.First(); !RxMTitulos.Eof(); RxMTitulos.Next()) {
        // Advances are counted as well. For note 1234 with an advance in second place, the new
        // titles become 1234-1 and 1234-3.
        ++posicao;
        // Uses the supplier of the title, which may differ from the invoice's once the user has
        // confirmed that.
        const rtl::Variant entidade =
            BuscaValorCampo(QStringLiteral("KORDA_MAT.FORNECEDOR"), QStringLiteral("ID_ENTIDADE"),
                            QStringLiteral("CODIGO_FORNECEDOR"), {}, rtl::Variant(f("Fornecedor").AsFloat()));
        // The rules decide only how the refusal is told: a dialog and an abort, or an exception
        // with the same warning. Neither lets the title be written.
        if (!EntidadeAtiva(entidade.toFloat())) {
            if (m_regras.GravacaoComAvisos) {
                ui::MessageDlg(QStringLiteral("Atenção! Esse Fornecedor encontra-se inativado no Sistema. "
                                              "Verificar o Cadastro de Entidades! "),
                               ui::mtError, ui::mbOK);
                rtl::Abort();
            }
            throw Excecao(
                QStringLiteral(" - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o "
                               "Cadastro de Entidades! "));
        }
        double titulo = 0;
        if (rtl::StrToIntDef(f("Adiantamento").AsString().trimmed(), 0) == 1) {
            // An advance keeps its own title: the costs and the approval
            // below are its own.
            titulo = f("SequencialTitulo").AsFloat();
            // Attaching comes before the sum below, which is read for the invoice as a whole.
            ExecutaGravacao(QStringLiteral("UPDATE KORDA_FIN.TITULO_PAGAR SET SEQUENCIAL_NOTA_ENTRADA = "
                                           ":SEQUENCIAL_NOTA_ENTRADA\n WHERE SEQUENCIAL_TITULO_PAGAR = "
                                           ":SEQUENCIAL_TITULO_PAGAR"),
                            {{"SEQUENCIAL_NOTA_ENTRADA", NotaGravada}, {"SEQUENCIAL_TITULO_PAGAR", titulo}});
            // Adds up what was paid over all due dates of the invoice, not just this title,
            // leaving out titles that come from a tax entry. NVL turns the missing sum of an empty
            // result into 0.
            const double pago =
                PrimeiroValor(
                    QStringLiteral(" SELECT /*PRG #1754*/ NVL(SUM(VN.VALOR_PAGO),0) VALOR \n"
                                   "   FROM KORDA_MAT.VENCIMENTOS_NOTA VN, KORDA_FIN.TITULO_PAGAR TP\n"
                                   "  WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR\n"
                                   "    AND TP.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL\n"
                                   "    AND VN.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
                    {{"SEQUENCIAL_NOTA_ENTRADA", NotaGravada}})
                    .toFloat();
            // Nothing paid and an invoice total of zero leaves nothing to attach the advance to.
            if (pago == 0 && nValotTotalNF == 0)
                throw Excecao(
                    QStringLiteral("Atenção! Não é possível adicionar título, pois o valor total da nota é "
                                   "igual a zero!"));
            // An equal amount passes: with a total of 900, a sum of 900 is accepted and 1000 is
            // refused.
            if (pago > nValotTotalNF)
                throw Excecao(
                    QStringLiteral("Atenção! Não é possível adicionar título, pois a somatória dos títulos "
                                   "é superior ao valor total da nota!"));
        } else {
            // The number is drawn before the INSERT instead of inside it, because the cost and
            // approval block below needs it too.
            titulo = ProximoSequencial(QStringLiteral("KORDA_FIN.SQ_TITULO_PAGAR"));
            // In a PL/SQL block a repeated placeholder stands for one value, so DATA_VENCIMENTO
            // fills both the original and the current due date. The index code is copied from the
            // saved invoice by a subquery, so the invoice row must already be there. DATA_EMISSAO
            // receives the entry date without its time.
            ExecutaGravacao(
                QStringLiteral(
                    "BEGIN\n"
                    "  INSERT INTO KORDA_FIN.TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_FORNECEDOR, "
                    "DATA_EMISSAO,\n"
                    "    DATA_VENCIMENTO_ORIGINAL, DATA_VENCIMENTO, VALOR, NUMERO_TITULO, MULTA, "
                    "MORA_DIARIA, DESCONTO,\n"
                    "    VALOR_PAGO, ABATIMENTO, DESPESAS, DESCONTO_DIARIO, JUROS_MULTA, JUROS_MORA,\n"
                    "    SEQUENCIAL_ESPECIE_TITULO, ORIGEM, CODIGO_EMPRESA, CODIGO_INDICE, "
                    "NUMERO_TITULO_BANCO,\n"
                    "    SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA_LOCAL, OBSERVACAO)\n"
                    "  VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_FORNECEDOR, :DATA_EMISSAO, "
                    ":DATA_VENCIMENTO,\n"
                    "    :DATA_VENCIMENTO, :VALOR, :NUMERO_TITULO, 0, 0, 0, 0, 0, 0, 0, 0, 0, "
                    ":SEQUENCIAL_ESPECIE_TITULO,\n"
                    "    'M', :CODIGO_EMPRESA, (SELECT CODIGO_INDICE FROM KORDA_MAT.NOTA_ENTRADA\n"
                    "                            WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA),\n"
                    "    '.', :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_EMPRESA_LOCAL, :OBSERVACAO);\n"
                    "END;"),
                {{"SEQUENCIAL_TITULO_PAGAR", titulo},
                 {"CODIGO_FORNECEDOR", f("Fornecedor").AsFloat()},
                 {"DATA_EMISSAO", rtl::Variant::fromDateTime(std::floor(DataEntrada.toDateTime()))},
                 {"DATA_VENCIMENTO", f("DataVencimento").Value()},
                 {"VALOR", f("Valor").AsFloat()},
                 {"NUMERO_TITULO", QString(NumeroNota + u'-' + QString::number(posicao))},
                 {"SEQUENCIAL_ESPECIE_TITULO", especie},
                 {"CODIGO_EMPRESA", CodigoEmpresa},
                 {"SEQUENCIAL_NOTA_ENTRADA", NotaGravada},
                 {"CODIGO_EMPRESA_LOCAL", m_localCobranca},
                 // The document's duplicate number, whole: the title number
                 // is the invoice's and the position.
                 {"OBSERVACAO", f("NumeroDuplicata").AsString()}});
        }
        // Costs are generated for new titles and advances alike, and only now, since the title
        // must exist and be linked to the invoice.
        QString bloco = QStringLiteral("BEGIN \nKORDA_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR("
                                       ":SEQUENCIAL_NOTA_ENTRADA,:SEQUENCIAL_TITULO_PAGAR);\n");
        // The approval is wrapped between switching replication mode on and off, and the three
        // statements must stay together. NVL makes a title without a status count as not approved,
        // so it is updated, while one already at 'A' is not written again.
        if (f("Aprovado").AsString().trimmed() == u"1")
            bloco += QStringLiteral(
                "KORDA.PKG_RPL.ENABLE_REPLICATION_MODE;\n"
                "UPDATE KORDA_FIN.TITULO_PAGAR SET SITUACAO_APROVACAO = 'A' WHERE "
                "SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR AND NVL(SITUACAO_APROVACAO, ' ') <> "
                "'A' ;\n"
                "KORDA.PKG_RPL.DISABLE_REPLICATION_MODE;\n");
        bloco += QStringLiteral("END; ");
        // Costs and approval go to the server as one block, so an error in either reaches this
        // code as a single failure.
        ExecutaGravacao(bloco,
                        {{"SEQUENCIAL_NOTA_ENTRADA", NotaGravada}, {"SEQUENCIAL_TITULO_PAGAR", titulo}});
    }
    // Back to the order that the grid had before the titles were numbered.
    RxMTitulos.SetIndexFieldNames(indice);
}

// Writes one row per referenced document, found or not, with TIPO telling how it was resolved: "S"
// or "E" for a note found by key, "R" for a producer's note, "I" when the search found nothing.
// With a key the search goes by key; without one, by model, date, number and series.
void TDeParaMotor::gravaDocumentosReferenciados(double Nota)
{
    if (ColunaCategoria("RELACIONAR_DOCUMENTOS") != 1)
        return;
    // One value for the whole invoice: with several documents found by key, the last one decides
    // between "NS" and "NE".
    QString tipoRelacionados = QStringLiteral("NE");
    bool encontrou = false;
    db::MemDataset& d = RxMemoryDocRelacionados;
    const auto f = [&d](const char* n) -> db::Field& { return d.FieldByName(QString::fromUtf8(n)); };
    for (d.First(); !d.Eof(); d.Next()) {
        // Fresh for each document, so no value of the previous line can slip into the next row.
        db::Params p;
        // The INSERT names all these placeholders whatever branch is taken, so each needs a value.
        // The branches below then replace the nulls that they can fill.
        for (const char* c :
             {"NOTA_ENTRADA_RELACIONADA", "NOTA_SAIDA_RELACIONADA", "CHAVE_ACESSO", "ID_NOTA_FISCAL_PRODUTOR",
              "TIPO", "MODELO", "NUMERO_DOCUMENTO", "SERIE", "DATA_EMISSAO"})
            Liga(p, c, rtl::Null);
        Liga(p, "ID_NOTA_ENTRADA_DOCUMENTOS",
             ProximoSequencial(QStringLiteral("KORDA_MAT.SQ_NOTA_ENTRADA_DOCUMENTOS")));
        Liga(p, "SEQUENCIAL_NOTA_ENTRADA", Nota);
        const QString chave = f("chaveacesso").AsString().trimmed();
        if (!chave.isEmpty()) {
            const auto q =
                AbreSQL(QStringLiteral("SELECT ID_NOTA_FISCAL, TIPO_DOCUMENTO, SEQUENCIAL_NOTA, ESPECIE, "
                                       "SERIE, NUMERO_DOCUMENTO,\n"
                                       "       DATA_EMISSAO, CHAVE_ACESSO\n"
                                       "  FROM KORDA_NFE.NOTA_FISCAL\n"
                                       " WHERE CHAVE_ACESSO = :CHAVE_ACESSO AND CODIGO_EMPRESA = "
                                       ":CODIGO_EMPRESA"),
                        {{"CHAVE_ACESSO", chave}, {"CODIGO_EMPRESA", CodigoEmpresa}});
            if (q->IsEmpty())
                Liga(p, "TIPO", QStringLiteral("I"));
            for (; !q->Eof(); q->Next()) {
                encontrou = true;
                Liga(p, "MODELO", QStringLiteral("NFE"));
                Liga(p, "CHAVE_ACESSO", chave);
                // Type 1 is an outgoing note and goes to NOTA_SAIDA_RELACIONADA; any other value
                // is treated as an incoming one. The matching "NS" or "NE" is remembered for the
                // invoice.
                if (q->FieldByName(QStringLiteral("TIPO_DOCUMENTO")).AsInteger() == 1) {
                    Liga(p, "TIPO", QStringLiteral("S"));
                    tipoRelacionados = QStringLiteral("NS");
                    Liga(p, "NOTA_SAIDA_RELACIONADA",
                         q->FieldByName(QStringLiteral("SEQUENCIAL_NOTA")).Value());
                } else {
                    Liga(p, "TIPO", QStringLiteral("E"));
                    tipoRelacionados = QStringLiteral("NE");
                    Liga(p, "NOTA_ENTRADA_RELACIONADA",
                         q->FieldByName(QStringLiteral("SEQUENCIAL_NOTA")).Value());
                }
            }
        } else {
            const QString modelo = f("Mod").AsString().trimmed();
            // Only models 1 and 4, with or without a leading zero, are searched for. For another
            // model the row is still inserted, with just its own number and the invoice's.
            bool procura = true;
            if (modelo == u"1" || modelo == u"01")
                Liga(p, "MODELO", QStringLiteral("NF"));
            else if (modelo == u"4" || modelo == u"04")
                Liga(p, "MODELO", QStringLiteral("NFP"));
            else
                procura = false;
            if (procura) {
                // Only producer's notes without a key can match, since a document with a key takes
                // the other branch. A null VALOR_TOTAL makes the last condition true for every row
                // and so switches it off.
                const QString sql =
                    QStringLiteral("SELECT ID_NOTA_FISCAL_PRODUTOR FROM KORDA_PEC.NOTA_FISCAL_PRODUTOR\n"
                                   " WHERE TRUNC(DATA_EMISSAO) = :DATA_EMISSAO AND ESPECIE = :ESPECIE\n"
                                   "   AND NUMERO_NOTA_FISCAL_PRODUTOR = :NOTA AND SERIE = :SERIE\n"
                                   "   AND CHAVE_ACESSO IS NULL\n"
                                   "   AND (:VALOR_TOTAL IS NULL OR VALOR_TOTAL = :VALOR_TOTAL)");
                // A value of "0" leaves the total out of the search.
                const QString valor = f("Valor").AsString().trimmed();
                const bool porValor = valor != u"0";
                rtl::TDateTime emissao = 0;
                // An unreadable date is bound as null. In Oracle a comparison with null never
                // holds, so the search finds nothing and the document ends up as "I".
                const bool temData = rtl::TryStrToDate(f("DataEmissao").AsString().trimmed(), emissao);
                // The note's number is a text column: "7", as the document
                // writes it, neither the grid's 7.0 nor a number.
                const rtl::Variant numero =
                    f("Nota").IsNull() ? rtl::Null : rtl::Variant(rtl::FloatToStr(f("Nota").AsFloat()));
                const auto q = AbreSQL(
                    sql,
                    {{"DATA_EMISSAO", temData ? rtl::Variant::fromDateTime(std::floor(emissao)) : rtl::Null},
                     {"ESPECIE", f("especie").Value()},
                     {"NOTA", numero},
                     {"SERIE", f("serie").Value()},
                     {"VALOR_TOTAL", porValor ? rtl::Variant(ValorDocumento(valor)) : rtl::Null}});
                // With several matches the last one read is the one stored.
                for (; !q->Eof(); q->Next()) {
                    Liga(p, "ID_NOTA_FISCAL_PRODUTOR",
                         q->FieldByName(QStringLiteral("ID_NOTA_FISCAL_PRODUTOR")).Value());
                    Liga(p, "TIPO", QStringLiteral("R"));
                }
                // Tests the result set as a whole, so it also works after the loop. Nothing found
                // means that the document's own series, number and date are kept, as there is no
                // note to point to.
                if (q->IsEmpty()) {
                    Liga(p, "TIPO", QStringLiteral("I"));
                    Liga(p, "SERIE", f("serie").Value());
                    Liga(p, "NUMERO_DOCUMENTO", numero);
                    Liga(p, "DATA_EMISSAO",
                         temData ? rtl::Variant::fromDateTime(std::floor(emissao)) : rtl::Null);
                }
            }
        }
        ExecutaGravacao(
            QStringLiteral(
                "BEGIN\n"
                "  INSERT INTO KORDA_MAT.NOTA_ENTRADA_DOCUMENTOS (ID_NOTA_ENTRADA_DOCUMENTOS,\n"
                "    SEQUENCIAL_NOTA_ENTRADA, NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA,\n"
                "    CHAVE_ACESSO, ID_NOTA_FISCAL_PRODUTOR, TIPO, MODELO, NUMERO_DOCUMENTO, SERIE,\n"
                "    DATA_EMISSAO)\n"
                "  VALUES (:ID_NOTA_ENTRADA_DOCUMENTOS, :SEQUENCIAL_NOTA_ENTRADA,\n"
                "    :NOTA_ENTRADA_RELACIONADA, :NOTA_SAIDA_RELACIONADA, :CHAVE_ACESSO,\n"
                "    :ID_NOTA_FISCAL_PRODUTOR, :TIPO, :MODELO, :NUMERO_DOCUMENTO, :SERIE,\n"
                "    :DATA_EMISSAO);\n"
                "END;"),
            p);
    }
    // Set only by documents found by key; producer's notes and documents not found leave the
    // invoice's type as it was.
    if (encontrou)
        ExecutaGravacao(
            QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = :TIPO\n"
                           " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"),
            {{"TIPO", tipoRelacionados}, {"SEQUENCIAL_NOTA_ENTRADA", Nota}});
}
