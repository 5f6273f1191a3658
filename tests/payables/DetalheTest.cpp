#include "TituloFixture.h"

#include "module/framework/U_PesquisaGlobal.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Ocorrencia.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/PageControl.h"

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// The editor opened for change on one stored title, shown as its opener shows it.
class DetalheTest : public TituloTest {
public:
    ui::CloseAction Fecha(TF_Titulo_Pagar_Detalhe& e)
    {
        ui::CloseAction acao = ui::CloseAction::caHide;
        e.FormClose(nullptr, acao);
        return acao;
    }
};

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

// A note typed and not yet left is a change: Esc asks before closing, and
// "Não" drops it as any other change.
TEST_F(DetalheTest, ObservacaoDigitadaPerguntaAoSair)
{
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    e.show();
    QApplication::setActiveWindow(&e);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    e.edmObservacao->setFocus();
    QTest::keyClicks(e.edmObservacao, u"LIGAR ANTES"_s);
    ui::testing::DialogScript script;
    script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrCancel);
    QTest::keyClick(e.edmObservacao, Qt::Key_Escape);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(e.edmObservacao->toPlainText(), u"LIGAR ANTES"_s);
    script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
    e.close();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(e.nao_gravou);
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

// The kind lookup lists only the kinds the user may use; the choice runs
// the field's exit.
TEST_F(DetalheTest, PesquisaDeEspecie)
{
    Executa(
        u"DELETE FROM KORDA_FIN.ESPECIE_TITULO_USUARIO WHERE USUARIO = 'DEMO' AND ID_ESPECIE_TITULO = 3"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    ui::testing::DialogScript script;
    QStringList codigos;
    script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& f) {
        for (f.Query.First(); !f.Query.Eof(); f.Query.Next())
            codigos << f.Query.Fields(1).AsString();
        EXPECT_TRUE(f.Query.Locate(f.Query.Fields(1).FieldName(), {rtl::Variant(u"TIT"_s)}));
        f.B_OK->click();
        return ui::mrNone;
    });
    e.B_Especie->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(codigos, (QStringList{u"DUP"_s, u"TIT"_s}));
    EXPECT_EQ(F("CODIGO_ESPECIE").AsString(), u"TIT"_s);
    EXPECT_EQ(F("DESCRICAO_ESPECIE_TITULO").AsString(), u"TÍTULO"_s);
}

// Occurrences: a type that changes the title is undone last-in first-out,
// a complement is required, and the delete needs its right.
TEST_F(DetalheTest, ExclusaoDeOcorrencias)
{
    Executa(u"INSERT INTO KORDA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, COMPLEMENTO, "
            u"TIPO_COMPLEMENTO, "
            u"ATUALIZA_TITULO) VALUES (50, 'PRORROGAÇÃO', 1, 'D', 1), (51, 'PROTESTO', 0, 'V', 0)"_s);
    const QString titulo = QString::number(Chave(u"1520/2"_s));
    Executa(u"INSERT INTO KORDA_FIN.HISTORICO_OCORRENCIA (ID_HISTORICO_OCORRENCIA, SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_OCORRENCIA, COMPLEMENTO, DATA, USUARIO, DATA_CRIACAO) VALUES "
            u"(1, "_s +
            titulo + u", 50, '10/05/2026', TRUNC(SYSDATE), 'DEMO', SYSDATE - 2), (2, "_s + titulo +
            u", 50, '20/05/2026', TRUNC(SYSDATE), 'DEMO', SYSDATE - 1)"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    ASSERT_EQ(e.Q_HistoricoOcorrencia.RecordCount(), 2);
    {
        ui::testing::DialogScript script;
        script.expect(u"Usuário não possui permissão para excluir a Ocorrência !"_s)
            .ofType(ui::mtInformation);
        EXPECT_THROW(e.b_del_ocorrenciaClick(), rtl::AbortException);
    }
    Executa(u"UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_EXCLUIR_OCORRENCIA = 1"_s);
    e.Q_HistoricoOcorrencia.First();
    {
        ui::testing::DialogScript script;
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        script
            .expect(u"Exclusão Não Permitida! As instruções que estão configuradas para atualizar dados do "
                    u"titulo "
                    u"devem ser excluídas de acordo com a ordem de criação das mesmas, a última criada "
                    u"deverá ser a "
                    u"primeira a ser excluída."_s)
            .ofType(ui::mtError);
        EXPECT_ANY_THROW(e.b_del_ocorrenciaClick());
        EXPECT_EQ(script.pending(), 0u);
    }
    EXPECT_EQ(Valor(u"SELECT COUNT(*) FROM KORDA_FIN.HISTORICO_OCORRENCIA"_s).toInt(), 2);
    e.ReabreOcorrencias();
    e.Q_HistoricoOcorrencia.Last();
    ui::testing::DialogScript script;
    script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
    e.b_del_ocorrenciaClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(u"SELECT ID_HISTORICO_OCORRENCIA FROM KORDA_FIN.HISTORICO_OCORRENCIA"_s).toInt(), 1);
    EXPECT_EQ(Q().State(), db::DataSetState::Edit);
}

TEST_F(DetalheTest, OcorrenciaSemComplementoNaoGrava)
{
    Executa(u"INSERT INTO KORDA_FIN.OCORRENCIA_PAGAR (CODIGO_OCORRENCIA, DESCRICAO, COMPLEMENTO, "
            u"TIPO_COMPLEMENTO, "
            u"ATUALIZA_TITULO) VALUES (50, 'PRORROGAÇÃO', 1, 'D', 0), (51, 'PROTESTO', 0, 'V', 0)"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre(u"1520/2"_s);
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Ocorrencia>([&](TF_Titulo_Pagar_Detalhe_Ocorrencia& f) {
        db::Query& q = e.Q_HistoricoOcorrencia;
        q.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).SetAsInteger(50);
        f.DBEdit1Exit(f.DBEdit1);
        script.expect(u"Por Favor informe o Complemento!"_s).ofType(ui::mtWarning);
        EXPECT_THROW(f.B_GravaClick(f.B_Grava), rtl::AbortException);
        q.FieldByName(u"ID_OCORRENCIA_PAGAR"_s).SetAsInteger(51);
        f.DBEdit1Exit(f.DBEdit1);
        EXPECT_EQ(q.FieldByName(u"COMPLEMENTO"_s).AsString(), u"."_s);
        f.B_GravaClick(f.B_Grava);
        return ui::mrOk;
    });
    e.b_add_ocorrenciaClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(u"SELECT CODIGO_OCORRENCIA || '|' || COMPLEMENTO || '|' || USUARIO FROM "
                    u"KORDA_FIN.HISTORICO_OCORRENCIA"_s)
                  .toString(),
              u"51|.|DEMO"_s);
    EXPECT_EQ(e.Q_HistoricoOcorrencia.RecordCount(), 1);
}

} // namespace
