// The mapping form's save: the checks of the cost distribution and of the
// payable titles against the document, then the cost rows and the linked
// purchase orders.

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatFloat.h"
#include "platform/rtl/Rounding.h"
#include "platform/ui/Dialogs.h"

#include <cmath>

// Checks the cost distribution and the payable titles against the document, then writes the cost
// rows and links the purchase orders. A failed check leaves by an exception or an abort, so
// nothing after it in the save runs. Cost rows come either from the distribution grid or from the
// linked orders' shares, and both routes end in InsereCustoItem. The writing methods need
// NotaGravada already drawn and the invoice's items already inserted, because each cost row looks
// up its item in the database. The loops move the cursors of shared datasets, so a caller cannot
// count on its current row surviving a check.
void TDeParaMotor::VerificaDistribuicaoCusto()
{
    db::MemDataset& d = RxMemoryData;
    d.SetIndexFieldNames(QStringLiteral("ProdutoPara;AgruparMaterial"));
    QStringList materiais;
    // The first pass only gathers the distinct materials having at least one direct-application
    // row; materials without one are not checked.
    for (d.First(); !d.Eof(); d.Next())
        if (Campo("AplicacaoDireta").AsInteger() == 1) {
            // Passing the code through a number gives one spelling per material: "0012" and "12"
            // both become "12". Blank or non-numeric text becomes "0".
            const QString codigo =
                rtl::FloatToStr(rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0));
            if (!materiais.contains(codigo))
                materiais << codigo;
        }
    for (const QString& codigo : materiais) {
        double itens = 0, distribuido = 0;
        // Sums every row of the material, not just the flagged ones: with rows of 60.00 (direct)
        // and 40.00 (not direct), the distribution must come to 100.00. The ICMS ST is added when
        // the rule counts it as part of the cost.
        for (d.First(); !d.Eof(); d.Next())
            if (rtl::FloatToStr(rtl::StrToFloatDef(Campo("ProdutoPara").AsString().trimmed(), 0)) == codigo)
                itens += Campo("ProdutoValorLiquido").AsFloat() +
                         (m_regras.DistribuicaoComST ? Campo("ValorIcmsST").AsFloat() : 0.0);
        db::MemDataset& c = RxMDistribuicaoCustoAux;
        for (c.First(); !c.Eof(); c.Next())
            if (rtl::FloatToStr(rtl::StrToFloatDef(
                    c.FieldByName(QStringLiteral("ProdutoPara")).AsString().trimmed(), 0)) == codigo)
                distribuido += c.FieldByName(QStringLiteral("Valor")).AsFloat();
        // Compared in cents: two sums of the same amounts may differ in their
        // last binary digits.
        if (Centavos(itens) != Centavos(distribuido)) {
            // The dialog names only the material; the exception also carries both sums, so a
            // caller that collects messages can show the difference.
            if (m_regras.GravacaoComAvisos) {
                ui::MessageDlg(
                    QStringLiteral(
                        "Valor da Distribuição Financeira não confere com os itens da nota. Item:") +
                        codigo,
                    ui::mtWarning, ui::mbOK);
                rtl::Abort();
            }
            throw Excecao(QStringLiteral(" - Valor da Distribuição Financeira ") +
                          rtl::FloatToStr(distribuido) +
                          QStringLiteral(" não confere com os itens da nota. Item:") + codigo +
                          QStringLiteral(" = ") + rtl::FloatToStr(itens));
        }
    }
}

// Compares the sum of the payable titles with the amount the document should be paid by. Both
// modes show a message and abort; the rule changes only the prefix and the caption.
void TDeParaMotor::VerificaTitulos()
{
    // An invoice without titles passes unchecked, since there is nothing to compare.
    if (RxMTitulos.IsEmpty())
        return;
    double soma = 0;
    for (RxMTitulos.First(); !RxMTitulos.Eof(); RxMTitulos.Next())
        soma += RxMTitulos.FieldByName(QStringLiteral("Valor")).AsFloat();
    double esperado = ValorDocumento(ValorTotal);
    // Under this rule the expected amount is the sum of the items' ProdutoValor and replaces the
    // document's total altogether.
    if (m_regras.TitulosContraItens) {
        esperado = 0;
        for (RxMemoryData.First(); !RxMemoryData.Eof(); RxMemoryData.Next())
            esperado += Campo("ProdutoValor").AsFloat();
    }
    // Cents make the test exact: three titles of 33.33 give 9999 against 10000 for a total of
    // 100.00, and the save stops.
    if (Centavos(soma) != Centavos(esperado)) {
        ui::MessageBox(
            PrefixoAvisos() + QStringLiteral("Valor dos Títulos não confere com os itens da nota."),
            m_regras.GravacaoComAvisos ? QStringLiteral("Informação") : QStringLiteral(".:: Informação ::."),
            ui::MB_ICONINFORMATION);
        rtl::Abort();
    }
}

// Each cost row belongs to the item its material was written as.
void TDeParaMotor::InsereCustoItem(double Material, double Almoxarifado, const rtl::Variant& ObjetoCusto,
                                   const rtl::Variant& Empenho, double Valor)
{
    // The subselect ties the row to the lowest item number of that material on this invoice, so a
    // material written as several items has its costs gathered on the first. Without an inserted
    // item it yields NULL, hence the items must be written earlier. A warehouse of 0 is replaced
    // by m_ultimoAlmoxarifado.
    ExecutaGravacao(
        QStringLiteral("INSERT INTO KORDA_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, "
                       "CODIGO_MATERIAL,\n"
                       "  CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, "
                       "CODIGO_EMPENHO, VALOR,\n"
                       "  SEQUENCIAL_ITEM_ENTRADA)\n"
                       "VALUES (:ID_OBJETO_CUSTO_ITEM_ENTRADA, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO,\n"
                       "  :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :VALOR,\n"
                       "  (SELECT MIN(I.SEQUENCIAL_ITEM_ENTRADA) FROM KORDA_MAT.ITEM_ENTRADA I\n"
                       "    WHERE I.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA\n"
                       "      AND I.CODIGO_MATERIAL = :CODIGO_MATERIAL))"),
        {{"ID_OBJETO_CUSTO_ITEM_ENTRADA",
          ProximoSequencial(QStringLiteral("KORDA_MAT.SQ_OBJETO_CUSTO_ITEM_ENTRADA"))},
         {"CODIGO_MATERIAL", Material},
         {"CODIGO_ALMOXARIFADO", Almoxarifado != 0 ? Almoxarifado : m_ultimoAlmoxarifado},
         {"SEQUENCIAL_NOTA_ENTRADA", NotaGravada},
         {"CODIGO_OBJETO_CUSTO", ObjetoCusto},
         {"CODIGO_EMPENHO", Empenho},
         {"VALOR", Valor}});
}

// Writes one cost row per line of the distribution grid, whatever item the line belongs to.
void TDeParaMotor::GravaDistribuicaoCusto()
{
    db::MemDataset& c = RxMDistribuicaoCusto;
    // A filter still active on the grid would hide lines from the loop and leave them unwritten.
    // It is not switched back on afterwards.
    c.SetFiltered(false);
    const auto f = [&c](const char* n) -> db::Field& { return c.FieldByName(QString::fromUtf8(n)); };
    // A cost object that is null or an empty string goes in as NULL, so the column never receives
    // blank text from the grid.
    for (c.First(); !c.Eof(); c.Next())
        InsereCustoItem(rtl::StrToFloatDef(f("ProdutoPara").AsString().trimmed(), 0),
                        f("CodigoAlmoxarifado").AsFloat(),
                        f("CodigoObjetoCusto").IsNull() || f("CodigoObjetoCusto").AsString().isEmpty()
                            ? rtl::Null
                            : f("CodigoObjetoCusto").Value(),
                        f("CodigoContaContabil").Value(), f("Valor").AsFloat());
}

// Without a distribution grid: the item's value, discount, expenses and
// freight shared by the linked orders' costs of its material, each share
// rounded to cents; without linked orders the item has no cost rows.
void TDeParaMotor::GravaCustosOrdensItem(double Material)
{
    if (Memo_OrdemCompra.isEmpty())
        return;
    // The amounts are read from the current row of RxMemoryDataAux, so the caller must have placed
    // the cursor on the item whose Material it passes.
    db::MemDataset& a = RxMemoryDataAux;
    const auto g = [&a](const char* n) { return a.FieldByName(QString::fromUtf8(n)).AsFloat(); };
    const auto q = AbreRateioOrdens(ordemCompraDireta == 1, Material);
    for (q->First(); !q->Eof(); q->Next()) {
        const double rateio = q->FieldByName(QStringLiteral("RATEIO")).AsFloat();
        // Ties go to the even cent: a share of 0.25 on 0.50 is 0.125 and becomes 0.12.
        const auto parte = [rateio](double v) { return rtl::RoundTiesToEven(rateio * v, 2); };
        // Each amount is shared and rounded by itself before being combined. With a share of 0.25,
        // a value of 200.00, discount 10.00, expenses 4.00 and freight 6.00 give 50.00 - 2.50 +
        // 1.00 + 1.50 = 50.00.
        const double valor = parte(g("ProdutoValor")) - parte(g("DescontoItem")) +
                             parte(g("DespesasAcessorias")) + parte(g("ValorFrete"));
        const db::Field& objeto = q->FieldByName(QStringLiteral("CODIGO_OBJETO_CUSTO"));
        // Here a cost object of 0 also means none and is written as NULL.
        InsereCustoItem(q->FieldByName(QStringLiteral("CODIGO_MATERIAL")).AsFloat(), g("CodigoAlmoxarifado"),
                        objeto.IsNull() || objeto.AsFloat() == 0 ? rtl::Null : objeto.Value(),
                        q->FieldByName(QStringLiteral("CODIGO_EMPENHO")).Value(), valor);
    }
}

// Finds the orders listed on the form by their "year/number" key and records each as delivered by
// this invoice.
void TDeParaMotor::GravaOrdensCompra()
{
    const QStringList linhas = LinhasOrdemCompra();
    // Also keeps the statement valid, as an empty IN list is not accepted by the database.
    if (linhas.isEmpty())
        return;
    // One marker per linked order: the keys are values, never statement text.
    QString sql = QStringLiteral("SELECT ANO_ORDEM_COMPRA, NUMERO_ORDEM_COMPRA FROM KORDA_MAT.ORDEM_COMPRA\n"
                                 " WHERE ANO_ORDEM_COMPRA || '/' || NUMERO_ORDEM_COMPRA IN (");
    db::Params chaves;
    for (int i = 0; i < linhas.size(); ++i) {
        // Two lines produce IN (:CHAVE0, :CHAVE1), and the same names carry the values in chaves.
        const QString nome = QStringLiteral("CHAVE%1").arg(i);
        sql += (i ? QStringLiteral(", :") : QStringLiteral(":")) + nome;
        chaves.CreateParam(nome).SetAsString(linhas[i]);
    }
    sql += u')';
    db::Query q(&BancoGravacao());
    q.SQL.SetText(sql);
    // The query's parameters come from its text, so the values can be copied over only after
    // SetText.
    for (int i = 0; i < chaves.Count(); ++i)
        q.ParamByName(chaves[i].Name()).SetValue(chaves[i].Value());
    q.Open();
    // A line matching no order yields no row and so no link. Within each block the order is
    // updated only when no start date is configured or the entry date is earlier: with a start of
    // 1 March, an entry on 28 February updates it and one on 1 March does not. The time is cut
    // from the entry date so that only days are compared.
    for (; !q.Eof(); q.Next())
        ExecutaGravacao(
            QStringLiteral(
                "DECLARE\n"
                "  v_inicio DATE;\n"
                "BEGIN\n"
                "  INSERT INTO KORDA_MAT.ORDEM_COMPRA_ENTREGUE (SEQUENCIAL_NOTA_ENTRADA, ANO_ORDEM_COMPRA,\n"
                "    NUMERO_ORDEM_COMPRA) VALUES (:SEQUENCIAL_NOTA_ENTRADA, :ANO_ORDEM_COMPRA, "
                ":NUMERO_ORDEM_COMPRA);\n"
                "  SELECT MAX(INICIO_BAIXA_OC_FECHAMENTO) INTO v_inicio FROM KORDA.CONFIG_KORDA;\n"
                "  IF v_inicio IS NULL OR :p_data_entrada < v_inicio THEN\n"
                "    KORDA_MAT.PKG_NOTA_ENTRADA.AtualizaOrdemCompra(:SEQUENCIAL_NOTA_ENTRADA);\n"
                "  END IF;\n"
                "END;"),
            {{"SEQUENCIAL_NOTA_ENTRADA", NotaGravada},
             {"ANO_ORDEM_COMPRA", q.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).Value()},
             {"NUMERO_ORDEM_COMPRA", q.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).Value()},
             {"p_data_entrada", rtl::Variant::fromDateTime(std::floor(DataEntrada.toDateTime()))}});
}
