#include "VinculosFixture.h"

#include "module/invoice_editor/U_Nota_Entrada_Invoice.h"
#include "platform/ui/DataGrid.h"

using namespace Qt::StringLiterals;

// Invoice 2 (total 3120.00) under a category that uses export invoices.
class InvoiceTest : public VinculosTest {
protected:
    void SetUp() override
    {
        VinculosTest::SetUp();
        Executa("UPDATE KORDA_MAT.CATEGORIA_NOTA_ENTRADA SET UTILIZA_INVOICE = 1");
        Executa("INSERT INTO KORDA_VEN.ORDEM_VENDA (ID_ORDEM_VENDA, DESCRICAO, CODIGO_EMPRESA) VALUES "
                "(4101, 'EXPORTACAO HONG KONG', 1), (4102, 'EXPORTACAO CHILE', 2)");
        Executa("INSERT INTO KORDA_VEN.INVOICE (ID_INVOICE, ID_ORDEM_VENDA, NUMERO_INVOICE) VALUES "
                "(5101, 4101, 'INV-118'), (5102, 4101, 'INV-119'), (5103, 4102, 'INV-120')");
    }

    QString Linhas()
    {
        return Valor("SELECT LISTAGG(ID_INVOICE || '=' || TO_CHAR(VALOR, 'FM99990D00'), ';') WITHIN GROUP "
                     "(ORDER BY ID_NOTA_ENTRADA_INVOICE) FROM KORDA_MAT.NOTA_ENTRADA_INVOICE "
                     "WHERE SEQUENCIAL_NOTA_ENTRADA = 2")
            .toString();
    }

    // A new row: the export invoice is chosen as the row is added, then the
    // value is typed in its cell and stored as the cell is left.
    // `erro`: the error the typed value brings.
    static void NovaLinha(TNota_Entrada_Invoice& secao, ui::testing::DialogScript& script, int invoice,
                          const QString& valor, const QString& erro = {})
    {
        script.expectForm<TF_PesquisaGlobal5>(
            Escolhe<TF_PesquisaGlobal5>(u"Código"_s, rtl::Variant(invoice)));
        secao.SpeedButton4Click();
        if (!erro.isEmpty())
            script.expect(erro).ofType(ui::mtError);
        Digita(secao, valor);
        secao.Q_NotaEntradaInvoice.Post();
    }

    static void Digita(TNota_Entrada_Invoice& secao, const QString& valor)
    {
        ui::DatasetModel* m = secao.grd_NotaEntradaInvoice->model();
        const QModelIndex celula = m->index(m->currentRow(), m->columnOf(u"VALOR"_s));
        ASSERT_TRUE(m->flags(celula) & Qt::ItemIsEditable);
        ASSERT_FALSE(m->flags(m->index(m->currentRow(), 3)) & Qt::ItemIsEditable) << "the description";
        ASSERT_TRUE(m->setData(celula, valor, Qt::EditRole));
    }
};

// Rows are written as they are posted, with the export invoice's columns
// copied into the row; a second row naming the same invoice is refused and
// dropped, and a stored row changed to an invoice already named keeps what
// is stored.
TEST_F(InvoiceTest, LinhasGravadasUmaAUmaSemInvoiceRepetida)
{
    const QString recusa =
        u"Operação não permitida ! Selecione uma invoice que não esteja relacionada para esta "
        u"Nota de Entrada !"_s;
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        ASSERT_TRUE(f.PageControl1->isTabVisible(u"TabInvoice"_s));
        TNota_Entrada_Invoice& secao = *f.Invoice;
        db::Query& q = secao.Q_NotaEntradaInvoice;
        NovaLinha(secao, script, 5101, u"1000,50"_s);
        EXPECT_EQ(Linhas(), u"5101=1000,50"_s);
        EXPECT_EQ(q.FieldByName(u"NUMERO_INVOICE"_s).AsString(), u"INV-118"_s);
        EXPECT_EQ(secao.grd_NotaEntradaInvoice->model()->text(0, 1), u"INV-118"_s);
        EXPECT_EQ(q.FieldByName(u"DESCRICAO"_s).AsString(), u"EXPORTACAO HONG KONG"_s);
        EXPECT_EQ(q.FieldByName(u"CODIGO_EMPRESA"_s).AsInteger(), 1);
        EXPECT_EQ(q.FieldByName(u"ID_ORDEM_VENDA"_s).AsInteger(), 4101);

        script.expectForm<TF_PesquisaGlobal5>(Escolhe<TF_PesquisaGlobal5>(u"Código"_s, rtl::Variant(5101)));
        script.expect(recusa).ofType(ui::mtWarning);
        EXPECT_THROW(secao.SpeedButton4Click(), rtl::AbortException);
        EXPECT_EQ(q.RecordCount(), 1) << "the new row is dropped";
        EXPECT_EQ(q.State(), db::DataSetState::Browse);

        // Nothing chosen: no row.
        script.expectForm<TF_PesquisaGlobal5>([](TF_PesquisaGlobal5&) { return ui::mrCancel; });
        secao.MenuItem12->trigger();
        EXPECT_EQ(q.RecordCount(), 1);

        NovaLinha(secao, script, 5103, u"20"_s);
        EXPECT_EQ(Linhas(), u"5101=1000,50;5103=20,00"_s);
        script.expectForm<TF_PesquisaGlobal5>(Escolhe<TF_PesquisaGlobal5>(u"Código"_s, rtl::Variant(5101)));
        script.expect(recusa).ofType(ui::mtWarning);
        const int linha = secao.grd_NotaEntradaInvoice->model()->currentRow();
        EXPECT_THROW(secao.grd_NotaEntradaInvoice->OnButtonClick(secao.grd_NotaEntradaInvoice, linha, 1),
                     rtl::AbortException);
        EXPECT_EQ(q.RecordCount(), 2);
        EXPECT_EQ(q.FieldByName(u"ID_INVOICE"_s).AsInteger(), 5103) << "the stored row keeps its invoice";
        EXPECT_EQ(q.FieldByName(u"NUMERO_INVOICE"_s).AsString(), u"INV-120"_s);

        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        secao.SpeedButton6Click();
        script
            .expect(u"A soma das despesas por Invoices deverá ser igual ao Valor total da Nota! "
                    u"Deseja continuar?"_s)
            .answer(ui::mrYes);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), u"5101=1000,50"_s);
}

// The footer's sum is the editor's valor_total_invoice: one cent above the
// invoice's total is an error each time the sum changes (the row stays), the
// exact total and a zero sum say nothing, and the close asks only while the
// sum differs.
TEST_F(InvoiceTest, SomaDoRodapeContraOTotalDaNota)
{
    const QString excesso = u"A soma das despesas por Invoice não pode ultrapassar o Valor Total da Nota! "_s;
    ui::testing::DialogScript script;
    Altera(2, script, [&](TF_Nota_Entrada_Detalhe_Novo& f) {
        TNota_Entrada_Invoice& secao = *f.Invoice;
        EXPECT_EQ(f.valor_total_invoice, rtl::Variant(0.0));
        NovaLinha(secao, script, 5101, u"3000"_s);
        EXPECT_EQ(secao.grd_NotaEntradaInvoice->footerText(4), u"3000,00"_s);
        NovaLinha(secao, script, 5102, u"120,01"_s, excesso);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_DOUBLE_EQ(f.valor_total_invoice.toFloat(), 3120.01);
        EXPECT_EQ(secao.Q_NotaEntradaInvoice.RecordCount(), 2);
        EXPECT_EQ(Linhas(), u"5101=3000,00;5102=120,01"_s);

        // Back to the total: silent, and the close does not ask.
        Digita(secao, u"120"_s);
        secao.Q_NotaEntradaInvoice.Post();
        EXPECT_DOUBLE_EQ(f.valor_total_invoice.toFloat(), 3120.0);
        f.B_Sair->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), u"5101=3000,00;5102=120,00"_s);
}
