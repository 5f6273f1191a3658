/*
 * Drives the enter and exit handlers of the editor's totals section and checks which invoice
 * fields, editor values and controls they change. A test opens an invoice for change with
 * AlteraNota or just locates it, sets fields through F and then calls a handler on Tot(). Calls
 * that should throw are made directly, the others mostly through run. The handlers share state
 * with the editor, such as the old_ and new_ values and v_nf_importacao_cat108, and reach other
 * sections through callbacks that the tests replace.
 */
#include "EditorCategoria.h"

using namespace Qt::StringLiterals;

namespace {

// Parts of the total with distinct values: 10 + 1000 + 5 + 50 + 2 + 30 + 100 - 7 = 1190.
void PoePartes(db::Dataset& n)
{
    const std::pair<const char*, double> partes[] = {
        {"FRETE", 10},         {"TOTAL_PRODUTOS", 1000},  {"DESPESAS_ACESSORIAS", 5}, {"VALOR_IPI", 50},
        {"VICMSMONORETEN", 2}, {"SUBSTITUICAO_ICMS", 30}, {"VALOR_SERVICO", 100},     {"DESCONTOS", 7}};
    for (const auto& [campo, v] : partes)
        n.FieldByName(QString::fromUtf8(campo)).SetAsFloat(v);
    // 1 is a marker that no case below computes, so a total still at 1 means the handler did not
    // recompute.
    n.FieldByName(u"VALOR_TOTAL"_s).SetAsFloat(1);
}

} // namespace

// Which exits recompute the total: freight, IPI, substitution and service always; products,
// expenses and discounts only with a positive products total; the total's entry always.
TEST_F(EditorCategoriaTest, SaidasQueRecalculamOTotal)
{
    using Handler = void (TNota_Entrada_Totais::*)(QObject*);
    struct Caso {
        const char* nome;
        Handler handler;
        double produtos;
        double total;
    };
    // With products at 0 the other parts give 1190 - 1000 = 190. The row with -5 would give 185 if
    // it recomputed; it stays at 1 because the condition is greater than zero, not different from
    // zero.
    const Caso casos[] = {
        {"frete", &TNota_Entrada_Totais::DBEdit6Exit, 0, 190},
        {"ipi", &TNota_Entrada_Totais::DBEdit27Exit, 0, 190},
        {"substituicao", &TNota_Entrada_Totais::DBEdit26Exit, 0, 190},
        {"servico", &TNota_Entrada_Totais::DBEdit29Exit, 0, 190},
        {"total ao entrar", &TNota_Entrada_Totais::DBEdit10Enter, 0, 190},
        {"produtos zero", &TNota_Entrada_Totais::DBEdit7Exit, 0, 1},
        {"produtos negativo", &TNota_Entrada_Totais::DBEdit7Exit, -5, 1},
        {"produtos", &TNota_Entrada_Totais::DBEdit7Exit, 1000, 1190},
        {"despesas sem produtos", &TNota_Entrada_Totais::DBEdit9Exit, 0, 1},
        {"despesas", &TNota_Entrada_Totais::DBEdit9Exit, 1000, 1190},
        {"descontos", &TNota_Entrada_Totais::DBEdit8Exit, 1000, 1190},
    };
    AlteraNota(1520);
    for (const Caso& c : casos) {
        // The cases share one invoice, so the parts are reset each time. The products value goes
        // in after PoePartes, which would otherwise put 1000 back over it.
        PoePartes(Nota());
        F("TOTAL_PRODUTOS").SetAsFloat(c.produtos);
        run([&] { (Tot().*c.handler)(nullptr); });
        EXPECT_DOUBLE_EQ(F("VALOR_TOTAL").AsFloat(), c.total) << c.nome;
    }
}

TEST_F(EditorCategoriaTest, TotalComPartesNulasEImportacaoCat108)
{
    AlteraNota(1520);
    for (const char* campo : {"FRETE", "TOTAL_PRODUTOS", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VICMSMONORETEN",
                              "SUBSTITUICAO_ICMS", "VALOR_SERVICO", "DESCONTOS"})
        F(campo).Clear();
    run([&] { Tot().Valor_Total(); });
    EXPECT_FALSE(F("VALOR_TOTAL").IsNull());
    EXPECT_EQ(F("VALOR_TOTAL").AsFloat(), 0);

    PoePartes(Nota());
    // Without the flag both handlers would compute 1190 here.
    editor->v_nf_importacao_cat108 = true; // the typed total stands
    run([&] { Tot().DBEdit6Exit(); });
    run([&] { Tot().DBEdit10Enter(); });
    EXPECT_EQ(F("VALOR_TOTAL").AsFloat(), 1);
}

// A browsed invoice that cannot be put in edit state: the failure is reported and the stored total kept.
TEST_F(EditorCategoriaTest, FalhaNoTotalNaoZeraOValor)
{
    ASSERT_TRUE(Nota().Locate(u"NOTA_ENTRADA"_s, {rtl::Variant(1520)}));
    const double total = F("VALOR_TOTAL").AsFloat();
    // With a stored total of 0 the check below would pass even if the value were wiped.
    ASSERT_GT(total, 0);
    auto antes = Nota().BeforeEdit;
    Nota().BeforeEdit = [](db::Dataset&) { throw db::DbError(54, u"ORA-00054: recurso ocupado"_s); };
    EXPECT_THROW(Tot().DBEdit10Enter(), db::DbError);
    EXPECT_EQ(F("VALOR_TOTAL").AsFloat(), total);
    // The dataset outlives this check, so its own hook goes back in place of the throwing one.
    Nota().BeforeEdit = antes;
}

TEST_F(EditorCategoriaTest, ValoresNovosEAntigos)
{
    std::vector<bool> descontoItem;
    int redistribuicoes = 0;
    Tot().HabilitaDescontoItem = [&](bool h) { descontoItem.push_back(h); };
    Tot().RecalculaImpostoItens = [&] { ++redistribuicoes; };
    AlteraNota(1520);
    F("TOTAL_PRODUTOS").SetAsFloat(800);
    F("DESPESAS_ACESSORIAS").Clear();
    run([&] {
        Tot().DBEdit7Enter();
        Tot().DBEdit9Enter();
    });
    // Entering notes the old value and leaving notes the new one, so one edit of the products
    // gives the pair 800 and 900.
    EXPECT_EQ(editor->old_total_produtos, 800);
    EXPECT_EQ(editor->old_despesas_acessorias, 0); // null reads 0
    F("TOTAL_PRODUTOS").SetAsFloat(900);
    F("DESPESAS_ACESSORIAS").SetAsFloat(12);
    F("DESCONTOS").SetAsFloat(15);
    run([&] {
        Tot().DBEdit7Exit();
        Tot().DBEdit9Exit();
        Tot().DBEdit8Exit();
    });
    EXPECT_EQ(editor->new_total_produtos, 900);
    EXPECT_EQ(editor->new_despesas_acessorias, 12);
    EXPECT_EQ(editor->new_descontos, 15);
    F("DESCONTOS").Clear();
    run([&] { Tot().DBEdit8Exit(); });
    EXPECT_EQ(editor->new_descontos, 0);
    // A positive discount locks the item form's discount edits; no discount opens them.
    EXPECT_EQ(descontoItem, (std::vector<bool>{false, true}));
    // One call for each exit: products, expenses, and discounts twice (15, then null). The two
    // enters add none.
    EXPECT_EQ(redistribuicoes, 4);
}

// Occurrence-report invoices: the products total cannot be typed while reports are linked.
TEST_F(EditorCategoriaTest, ValorProdutosComBoletimDeOcorrencia)
{
    AlteraNota(1520);
    editor->FsolicitarBoletimOcorrencia = 1;
    F("TOTAL_PRODUTOS").SetAsFloat(640);
    F("ID_BOLETIM_OCORRENCIA_DEV").Clear();
    run([&] { Tot().DBEdit7Enter(); }); // no report: the value restarts at 0
    EXPECT_EQ(F("TOTAL_PRODUTOS").AsFloat(), 0);
    // The old value is taken before the field is reset, so 640 survives although the field now
    // reads 0.
    EXPECT_EQ(editor->old_total_produtos, 640);

    bool boletins = true; // the occurrence-report section's list, when it is there
    Tot().PossuiBoletimOcorrencia = [&] { return boletins; };
    F("TOTAL_PRODUTOS").SetAsFloat(640);
    ui::testing::DialogScript script;
    script
        .expect(u"Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado "
                u"na Nota "
                u"de Entrada "_s)
        .ofType(ui::mtWarning);
    // With reports linked the abort comes before the reset, so the field keeps 640 where the call
    // without reports left 0.
    EXPECT_THROW(Tot().DBEdit7Enter(), rtl::AbortException);
    EXPECT_EQ(F("TOTAL_PRODUTOS").AsFloat(), 640);

    // Dates of a company-issued invoice with reports become read-only, with the message.
    F("IMPRIME_NOTA").SetAsInteger(1);
    script
        .expect(u"Não é possível alterar a \"Data de Entrada\", pois existe Boletim de Ocorrencia vinculado "
                u"na Nota "
                u"de Entrada "_s)
        .ofType(ui::mtWarning);
    script
        .expect(u"Não é possível alterar a \"Data de Emissão\", pois existe Boletim de Ocorrencia vinculado "
                u"na Nota "
                u"de Entrada "_s)
        .ofType(ui::mtWarning);
    // The date handlers warn and return instead of aborting, and they run in the order in which
    // the two dialogs were queued.
    run([&] {
        Tot().DBDateEdit1Enter();
        Tot().dbDataEmissaoEnter();
    });
    EXPECT_TRUE(ui::isReadOnly(Tot().DBDateEdit1));
    EXPECT_TRUE(ui::isReadOnly(Tot().dbDataEmissao));
    // IMPRIME_NOTA at 0 is enough to lift the lock: the callback still answers that reports are
    // linked.
    F("IMPRIME_NOTA").SetAsInteger(0);
    run([&] { Tot().DBDateEdit1Enter(); });
    EXPECT_FALSE(ui::isReadOnly(Tot().DBDateEdit1));

    // Without the section's list, the report linked in the header counts.
    Tot().PossuiBoletimOcorrencia = nullptr;
    F("ID_BOLETIM_OCORRENCIA_DEV").SetAsInteger(9);
    script
        .expect(u"Não é possível alterar o \"Valor Produtos\", pois existe Boletim de Ocorrencia vinculado "
                u"na Nota "
                u"de Entrada "_s)
        .ofType(ui::mtWarning);
    EXPECT_THROW(Tot().DBEdit7Enter(), rtl::AbortException);
}

TEST_F(EditorCategoriaTest, PesoDaNota)
{
    ASSERT_TRUE(Nota().Locate(u"SEQUENCIAL_NOTA_ENTRADA"_s, {rtl::Variant(1)}));
    run([&] { Tot().PesoNota(); });
    EXPECT_EQ(Nota().State(), db::DataSetState::Edit);
    // 1200 kg plus 40 boxes of 12.5 kg net is 1700. The gross weight adds the tare: a pallet of
    // 25, ten times 0.2 and 1.5, giving 1728.5.
    EXPECT_DOUBLE_EQ(F("PESO_LIQUIDO").AsFloat(), 1700);
    EXPECT_DOUBLE_EQ(F("PESO_BRUTO").AsFloat(), 1700 + 25 + 2 + 1.5);
}

TEST_F(EditorCategoriaTest, RegraFinanceiraPelaDataDeEntrada)
{
    auto* regra = ui::create<QWidget>(editor->pnlReferencias, u"GRB_RegraFinanceira"_s);
    // The new rule starts three days before today, so an entry date of today shows the group and
    // one ten days back hides it.
    exec("UPDATE KORDA.CONFIG_KORDA SET INICIO_NOVA_DEV_FINANCEIRA = TRUNC(SYSDATE) - 3");
    AlteraNota(1520);
    F("DATA_ENTRADA").SetAsDateTime(hoje);
    run([&] { Tot().DBDateEdit1Exit(); });
    EXPECT_TRUE(ui::isShown(regra));
    F("DATA_ENTRADA").SetAsDateTime(hoje - 10);
    run([&] { Tot().DBDateEdit1PropertiesCloseUp(); });
    EXPECT_FALSE(ui::isShown(regra));
}
