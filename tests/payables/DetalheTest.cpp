#include "TituloFixture.h"

#include "platform/ui/DataChoice.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The editor opened for change on one stored title, shown as its opener shows it.
class DetalheTest : public TituloTest {
public:
    TF_Titulo_Pagar_Detalhe& Abre(const QString& numero)
    {
        AbreChave(rtl::Variant(Chave(numero)));
        Q().Edit();
        TF_Titulo_Pagar_Detalhe& e = *lista->Detalhe();
        e.AtivaOuDesativa = true;
        e.FormShow(nullptr);
        return e;
    }

    ui::CloseAction Fecha(TF_Titulo_Pagar_Detalhe& e)
    {
        ui::CloseAction acao = ui::CloseAction::caHide;
        e.FormClose(nullptr, acao);
        return acao;
    }
};

} // namespace

TEST_F(DetalheTest, ExibicaoSegueAOrigem)
{
    const struct {
        const char* origem;
        const char16_t* pagina;
        bool origemHabilitada, parcela, novo, empresa;
    } casos[] = {{"A", u"Compensação", false, false, true, true},
                 {"T", u"Nota Entrada", true, true, false, true},
                 {"M", u"Nota Entrada", true, true, true, false},
                 {"D", u"Nota Entrada", true, true, true, true}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.origem);
        Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET ORIGEM = '"_s + QString::fromUtf8(caso.origem) +
                u"' WHERE NUMERO_TITULO = 'ALUGUEL-12'"_s);
        TF_Titulo_Pagar_Detalhe& e = Abre(u"ALUGUEL-12"_s);
        EXPECT_EQ(e.PageControl1->caption(u"TabSheet6"_s), QString::fromUtf16(caso.pagina));
        EXPECT_EQ(e.RG_Origem->isEnabled(), caso.origemHabilitada);
        EXPECT_EQ(e.b_parcela->isEnabled(), caso.parcela);
        EXPECT_EQ(BotaoVisivel(e.B_Novo), caso.novo);
        EXPECT_EQ(e.Novo1->isEnabled(), caso.novo);
        EXPECT_EQ(e.DBEdit20->isEnabled(), caso.empresa);
        EXPECT_EQ(Fecha(e), ui::CloseAction::caHide);
        MostraBotao(e.B_Novo, true);
        e.B_Novo->setEnabled(true);
        e.Novo1->setVisible(true);
        e.Novo1->setEnabled(true);
    }
}

TEST_F(DetalheTest, PedidoDeChequeAvisaAoExibir)
{
    Executa(u"UPDATE KORDA_FIN.TITULO_PAGAR SET PEDIDO_CHEQUE = 1 WHERE NUMERO_TITULO = '1520/2'"_s);
    ui::testing::DialogScript script;
    script.expect(u"ATENÇÃO: Já foi efetuado um pedido de cheque para este título !"_s)
        .ofType(ui::mtInformation);
    Abre(u"1520/2"_s);
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DetalheTest, FecharSemGravarMarcaNaoGravou)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    F("OBSERVACAO").SetAsString(u"DESCARTADA"_s);
    ui::testing::DialogScript script;
    script.expect(u"Dados alterados. Deseja gravar o registro?"_s)
        .ofType(ui::mtConfirmation)
        .answer(ui::mrNo);
    EXPECT_EQ(Fecha(e), ui::CloseAction::caHide);
    EXPECT_TRUE(e.nao_gravou);
    EXPECT_EQ(Q().State(), db::DataSetState::Browse);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE OBSERVACAO = 'DESCARTADA'"_s).toInt(),
              0);
}

// The minimum due period is checked on the answer that stores the title,
// before it is stored; a later date is then stored as the first try.
TEST_F(DetalheTest, PrazoMinimoAntesDeGravar)
{
    Executa(u"UPDATE KORDA_FIN.PARAMETROS SET DIAS_MINIMO_VENCIMENTO = 80"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    F("OBSERVACAO").SetAsString(u"PRAZO"_s);
    {
        ui::testing::DialogScript script;
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
        script.expect(u"O prazo de vencimento deve ser maior que 80 dias!"_s).ofType(ui::mtInformation);
        EXPECT_EQ(Fecha(e), ui::CloseAction::caNone);
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(e.PageControl1->activePageName(), u"TabSheet1"_s);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE OBSERVACAO = 'PRAZO'"_s).toInt(), 0);
    F("DATA_VENCIMENTO").SetAsDateTime(F("DATA_EMISSAO").AsDateTime() + 90);
    ui::testing::DialogScript script;
    script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrYes);
    EXPECT_EQ(Fecha(e), ui::CloseAction::caHide);
    EXPECT_FALSE(e.nao_gravou);
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.TITULO_PAGAR WHERE OBSERVACAO = 'PRAZO'"_s).toInt(), 1);
}

// Leaving the invoices' origin drops the title's invoices only when the
// title is stored.
TEST_F(DetalheTest, NotasDesvinculadasSoAoGravar)
{
    const QString vinculos =
        u"SELECT COUNT(*) FROM KORDA_MAT.VENCIMENTOS_NOTA WHERE SEQUENCIAL_TITULO_PAGAR = "_s +
        QString::number(Chave(u"1520/2"_s));
    const QString aviso = u"As notas relacionadas ao título serão excluidas!\rConfirma a exclusão?"_s;
    {
        TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
        ui::testing::DialogScript script;
        script.expect(aviso).ofType(ui::mtWarning).answer(ui::mrNo);
        e.RG_Origem->button(3)->click();
        EXPECT_EQ(e.RG_Origem->ItemIndex(), 0) << "No gives the earlier origin back";
        script.expect(aviso).answer(ui::mrYes);
        e.RG_Origem->button(3)->click();
        EXPECT_EQ(Valor(vinculos).toInt(), 1) << "nothing dropped before the store";
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        Fecha(e);
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Valor(vinculos).toInt(), 1);
    }
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    ui::testing::DialogScript script;
    script.expect(aviso).answer(ui::mrYes);
    e.RG_Origem->button(3)->click();
    EXPECT_TRUE(Grava());
    EXPECT_EQ(Valor(vinculos).toInt(), 0);
    EXPECT_TRUE(
        Valor(u"SELECT SEQUENCIAL_NOTA_ENTRADA FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/2'"_s)
            .isNull());
    EXPECT_EQ(Valor(u"SELECT ORIGEM FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/2'"_s).toString(),
              u"D"_s);
}

TEST_F(DetalheTest, CamposDoCabecalho)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    e.DBEdit1->setText(u"ÁÉ-1ºç$Ç"_s);
    e.DBEdit1Exit(e.DBEdit1);
    EXPECT_EQ(F("NUMERO_TITULO").AsString(), u"AE-1.ç.Ç"_s);

    F("CODIGO_BANCO").SetAsInteger(237);
    e.DBEdit10Exit(e.DBEdit10);
    EXPECT_EQ(F("NOME_BANCO").AsString(), u"BANCO BRADESCO S.A."_s);

    F("CODIGO_ESPECIE").SetAsString(u"XYZ"_s);
    ui::testing::DialogScript script;
    script.expect(u"Espécie de título não permitida para o usuário! Por favor, verifique!"_s)
        .ofType(ui::mtInformation);
    EXPECT_THROW(e.DBEdit15Exit(e.DBEdit15), rtl::AbortException);
    EXPECT_TRUE(F("CODIGO_ESPECIE").IsNull());

    F("CODIGO_EMPRESA").SetAsInteger(77);
    EXPECT_THROW(
        {
            try {
                e.DBEdit20Exit(e.DBEdit20);
            } catch (const std::runtime_error& erro) {
                EXPECT_STREQ(erro.what(), "Empresa não permitida!");
                throw;
            }
        },
        std::runtime_error);
}

TEST_F(DetalheTest, ImprimirSemPagamentos)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    EXPECT_FALSE(e.b_imprimir->isEnabled());
    ui::testing::DialogScript script;
    script.expect(u"Não há Dados para Imprimir! "_s).ofType(ui::mtInformation);
    EXPECT_THROW(e.b_imprimirClick(e.b_imprimir), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
}
