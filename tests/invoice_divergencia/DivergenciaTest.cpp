// The divergence check and the write-off with a justification.
#include "DivergenciaFixture.h"

#include "module/framework/U_Login_Confirmacao.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

struct CasoSituacao {
    const char* nome;
    int numero;
    const char* preparo; // run before the check (:S the invoice)
    int console;
    const char* situacao;
    const char* descricao;
    bool dialogo; // the divergence list is shown
};

class SituacaoTest : public DivergenciaTest, public ::testing::WithParamInterface<CasoSituacao> {};

TEST_P(SituacaoTest, CountsOfOpenDivergencesGiveTheSituation)
{
    const CasoSituacao& c = GetParam();
    Abre(1, c.numero);
    for (const QString& sql : QString::fromUtf8(c.preparo).split(u';', Qt::SkipEmptyParts))
        Executa(sql);
    dados->UtilizaConsoleDivergencia = c.console;
    editor->EnviaWebHooks = QStringLiteral("N");
    ui::testing::DialogScript script;
    int linhasDialogo = -1;
    if (c.dialogo)
        script.expectForm<TF_Consulta_Divergencia_Detalhe_Novo>([&](TF_Consulta_Divergencia_Detalhe_Novo& f) {
            linhasDialogo = f.Q_Compra.RecordCount();
            return ui::mrOk;
        });
    Divergencia().Verifica_Divergencia();
    EXPECT_EQ(F("SITUACAO").AsString(), QString::fromUtf8(c.situacao));
    EXPECT_EQ(F("DESCRICAO_SITUACAO").AsString(), QString::fromUtf8(c.descricao));
    EXPECT_EQ(dados->Q_Nota_Entrada.State(), db::DataSetState::Edit);
    EXPECT_EQ(script.pending(), 0u);
    if (c.dialogo) {
        EXPECT_GT(linhasDialogo, 0);
    }
    const bool fechada = QByteArray(c.situacao) == "F";
    EXPECT_EQ(editor->EnviaWebHooks, fechada ? QStringLiteral("S") : QStringLiteral("N"));
    EXPECT_EQ(Divergencia().b_baixar->isEnabled(), QByteArray(c.situacao) == "V");
    EXPECT_EQ(editor->BaixarDivergencias1->isEnabled(), QByteArray(c.situacao) == "V");
    EXPECT_FALSE(editor->ReabrirDivergencias1->isEnabled());
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

const CasoSituacao casosSituacao[] = {
    {"Obrigatorias", 402, "", 0, "D", "DIVERGÊNCIAS", true},
    {"ObrigatoriasComConsole", 402, "", 1, "D", "DIVERGÊNCIAS", false},
    {"SoAdvertencias", 1533, "", 0, "V", "ADVERTÊNCIAS", true},
    {"Nenhuma", 1520, "", 0, "F", "FECHADA", false},
    // Only resolved rows: the invoice closes although they exist.
    {"SoResolvidas", 402,
     "UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R' WHERE SEQUENCIAL_NOTA_ENTRADA = :S", 0,
     "F", "FECHADA", false},
    // The mandatory order divergence resolved; the reception within a 10 % tolerance is a warning.
    {"ObrigatoriaResolvidaAdvertenciaAberta", 402,
     "UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET SITUACAO = 'R' WHERE SEQUENCIAL_NOTA_ENTRADA = :S "
     "AND TIPO_DIVERGENCIA = 'OC';UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET TOLERANCIA_RECEPCAO = 10",
     0, "V", "ADVERTÊNCIAS", true},
};

INSTANTIATE_TEST_SUITE_P(Divergencia, SituacaoTest, ::testing::ValuesIn(casosSituacao),
                         [](const auto& info) { return std::string(info.param.nome); });

TEST_F(DivergenciaTest, ConsoleDivergencesAreLeftOutOfTheListAndTheDialog)
{
    Abre(1, 402);
    Executa(QStringLiteral("INSERT INTO KORDA_MAT.NOTA_ENTRADA_OCORRENCIA (ID_NOTA_ENTRADA_OCORRENCIA, "
                           "SEQUENCIAL_NOTA_ENTRADA, SITUACAO) VALUES (1, :S, 'P')"));
    Executa(QStringLiteral(
        "INSERT INTO KORDA_MAT.NOTA_ENTRADA_OCORR_ITEM (ID_NOTA_ENTRADA_OCORR_ITEM, "
        "ID_NOTA_ENTRADA_OCORRENCIA, ID_NOTA_ENTRADA_DIVERGENCIA, TIPO_DIVERGENCIA) "
        "SELECT 1, 1, MIN(ID_NOTA_ENTRADA_DIVERGENCIA), 'NO' FROM KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA "
        "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"));
    ui::testing::DialogScript script;
    int linhas = -1;
    script.expectForm<TF_Consulta_Divergencia_Detalhe_Novo>([&](TF_Consulta_Divergencia_Detalhe_Novo& f) {
        linhas = f.Q_Compra.RecordCount();
        return ui::mrOk;
    });
    Divergencia().Verifica_Divergencia();
    EXPECT_EQ(linhas, 1);
    dados->UtilizaConsoleDivergencia = 1;
    Divergencia().ReabreConferencia();
    EXPECT_EQ(Divergencia().Q_Compra.RecordCount(), 1);
    EXPECT_EQ(Divergencia().Q_DivergenciaRecepcaoFisica.RecordCount(), 1);
}

TEST_F(DivergenciaTest, ImportNeverShowsTheDialogAndRecordsTheDivergence)
{
    Abre(1, 402);
    NotaGeradaPorXML = true;
    editor->encontrouDivergencia = false;
    ui::testing::DialogScript script;
    Divergencia().Verifica_Divergencia();
    NotaGeradaPorXML = false;
    EXPECT_EQ(F("SITUACAO").AsString(), QStringLiteral("D"));
    EXPECT_TRUE(editor->encontrouDivergencia);
    EXPECT_TRUE(script.forms().isEmpty());
}

TEST_F(DivergenciaTest, CancelledInvoiceKeepsItsState)
{
    Abre(1, 1470); // C, no divergences
    Divergencia().Verifica_Divergencia();
    EXPECT_EQ(F("SITUACAO").AsString(), QStringLiteral("C"));
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("C"));
}

// ---------------------------------------------------------------- write-off

TEST_F(DivergenciaTest, EmptyJustificationIsRefusedThenAValidOneClosesTheInvoice)
{
    Abre(1, 1533);
    VerificaSemLista(); // V
    ASSERT_EQ(F("SITUACAO").AsString(), QStringLiteral("V"));
    ui::testing::DialogScript script;
    script.expectForm<TF_Consulta_Divergencia_Baixar>([](TF_Consulta_Divergencia_Baixar& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Informe uma Justificativa..."));
        f.Memo1->setPlainText(QStringLiteral("   "));
        f.B_OK->click();
        EXPECT_FALSE(f.modalEnded());
        f.Memo1->setPlainText(QString(300, u'x'));
        EXPECT_EQ(f.Memo1->toPlainText().size(), 250);
        f.Memo1->setPlainText(QStringLiteral("Preço reajustado em contrato."));
        f.B_OK->click();
        EXPECT_TRUE(f.modalEnded());
        return ui::mrNone;
    });
    script.expect(QStringLiteral("Justificativa inválida !")).ofType(ui::mtError);
    const double antes = DataHoraServidor();
    Divergencia().b_baixarClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("F"));
    EXPECT_EQ(Gravado("USUARIO_BAIXA_DIVERGENCIA"), QStringLiteral("DEMO"));
    EXPECT_EQ(Gravado("JUSTIFICATIVA_BAIXA_DIVERGEN"), QStringLiteral("Preço reajustado em contrato."));
    const double data = Valor(QStringLiteral("SELECT DATA_BAIXA_DIVERGENCIA FROM KORDA_MAT.NOTA_ENTRADA "
                                             "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"))
                            .toFloat();
    EXPECT_NEAR(data, antes, 1.0 / 24 / 60);
    EXPECT_EQ(editor->EnviaWebHooks, QStringLiteral("S"));
    EXPECT_EQ(editor->Tipo_Operacao, QStringLiteral("I"));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'|').toStdString();
}

TEST_F(DivergenciaTest, CancelledJustificationChangesNothing)
{
    Abre(1, 1533);
    VerificaSemLista();
    editor->Grava();
    dados->Q_Nota_Entrada.Edit();
    ui::testing::DialogScript script;
    script.expectForm<TF_Consulta_Divergencia_Baixar>([](TF_Consulta_Divergencia_Baixar& f) {
        f.Memo1->setPlainText(QStringLiteral("não vou baixar"));
        f.B_Cancela->click();
        return ui::mrNone;
    });
    Divergencia().b_baixarClick();
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("V"));
    EXPECT_TRUE(Gravado("USUARIO_BAIXA_DIVERGENCIA").isEmpty());
    EXPECT_EQ(editor->EnviaWebHooks, QStringLiteral("N"));
}

// The confirmation decides whether the write-off may go on; the write-off
// records the database user, which the reports read.
TEST_F(DivergenciaTest, ConfirmedWriteOffRecordsTheDatabaseUser)
{
    Abre(1, 1533);
    VerificaSemLista();
    hostdb::setUserPassword(*banco, QStringLiteral("SUPERVISOR"), QStringLiteral("Chave 1"));
    Executa(QStringLiteral("UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET PERMITE_BAIXAR_DIVERGENCIA_NE = 1"));
    Executa(QStringLiteral("INSERT INTO KORDA_MAT.PARAMETRO_MATERIAIS_USUARIO_CP (CODIGO_EMPRESA, USUARIO) "
                           "VALUES (1, 'supervisor ')"));
    ui::testing::DialogScript script;
    script.expectForm<TF_Login_Confirmacao>([](TF_Login_Confirmacao& f) {
        f.Usuario->setText(QStringLiteral("supervisor"));
        f.Senha->setText(QStringLiteral("Chave 1"));
        f.B_OK->click();
        return ui::mrNone;
    });
    script.expectForm<TF_Consulta_Divergencia_Baixar>([](TF_Consulta_Divergencia_Baixar& f) {
        f.Memo1->setPlainText(QStringLiteral("Autorizado pela supervisão."));
        f.B_OK->click();
        return ui::mrNone;
    });
    Divergencia().b_baixarClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("F"));
    EXPECT_EQ(Gravado("USUARIO_BAIXA_DIVERGENCIA"), QStringLiteral("DEMO")); // not the confirming SUPERVISOR
}

TEST_F(DivergenciaTest, RefusedWriteOffsChangeNothing)
{
    Abre(1, 1533);
    VerificaSemLista();
    editor->Grava();
    dados->Q_Nota_Entrada.Edit();
    hostdb::setUserPassword(*banco, QStringLiteral("ESTAGIARIO"), QStringLiteral("x"));
    Executa(QStringLiteral("UPDATE KORDA_MAT.PARAMETRO_MATERIAIS SET PERMITE_BAIXAR_DIVERGENCIA_NE = 1"));
    {
        SCOPED_TRACE("login cancelled");
        ui::testing::DialogScript script;
        script.expectForm<TF_Login_Confirmacao>([](TF_Login_Confirmacao& f) {
            f.B_Cancela->click();
            return ui::mrNone;
        });
        EXPECT_THROW(Divergencia().b_baixarClick(), rtl::AbortException);
    }
    {
        SCOPED_TRACE("user without the right");
        ui::testing::DialogScript script;
        script.expectForm<TF_Login_Confirmacao>([](TF_Login_Confirmacao& f) {
            f.Usuario->setText(QStringLiteral("ESTAGIARIO"));
            f.Senha->setText(QStringLiteral("x"));
            f.B_OK->click();
            return ui::mrNone;
        });
        script
            .expect(QStringLiteral("ATENÇÃO! Usuário sem permissão para Baixar Divergência!\r"
                                   "Verifique em Parâmetros de Materiais, aba Compras, sub-aba Usuários!"))
            .ofType(ui::mtWarning);
        EXPECT_THROW(Divergencia().b_baixarClick(), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
    {
        SCOPED_TRACE("physical-reception divergences under stock control 2");
        Executa(QStringLiteral("UPDATE KORDA.CONFIG_KORDA SET VERSAO_CONTROLE_ESTOQUE = 2"));
        Executa(QStringLiteral("UPDATE KORDA_MAT.NOTA_ENTRADA_DIVERGENCIA SET TIPO_DIVERGENCIA = 'RF' "
                               "WHERE SEQUENCIAL_NOTA_ENTRADA = :S"));
        ui::testing::DialogScript script;
        script.expect(QStringLiteral("Não é possível baixar divergências do tipo Recepção Física."))
            .ofType(ui::mtWarning);
        EXPECT_THROW(Divergencia().b_baixarClick(), rtl::AbortException);
    }
    EXPECT_EQ(Gravado("SITUACAO"), QStringLiteral("V"));
    EXPECT_TRUE(Gravado("USUARIO_BAIXA_DIVERGENCIA").isEmpty());
}

TEST_F(DivergenciaTest, MandatoryDivergencesBlockTheWriteOff)
{
    Abre(1, 402);
    ui::testing::DialogScript script;
    script.expect(QStringLiteral("É necessário resolver todas as divergências do tipo \"Obrigatório!\""))
        .ofType(ui::mtInformation);
    EXPECT_THROW(Divergencia().b_baixarClick(), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(Gravado("USUARIO_BAIXA_DIVERGENCIA").isEmpty());
}

TEST(CoresConferencia, RowsAndWeightDifference)
{
    ui::CellStyle s;
    divergencia::EstiloLinhaConferencia(QStringLiteral("O"), false, s);
    EXPECT_EQ(s.FontColor, ui::clRed);
    divergencia::EstiloLinhaConferencia(QStringLiteral("A"), false, s);
    EXPECT_EQ(s.FontColor, ui::clBlack);
    divergencia::EstiloLinhaConferencia(QStringLiteral("O"), true, s);
    EXPECT_EQ(s.FontColor, ui::clWhite);
    EXPECT_EQ(s.Color, divergencia::CorSelecao);
    struct {
        double diferenca;
        bool vermelho;
    } casos[] = {{-0.5, false}, {0, false}, {-0.51, true}, {-1.5, true}, {-2.5, true}, {3, false}};
    for (const auto& c : casos) {
        ui::CellStyle e;
        divergencia::EstiloDiferencaPeso(c.diferenca, false, e);
        EXPECT_EQ(e.FontColor, c.vermelho ? ui::clRed : ui::clBlack) << c.diferenca;
        EXPECT_EQ(e.Bold, c.vermelho) << c.diferenca;
    }
    ui::CellStyle sel;
    divergencia::EstiloDiferencaPeso(-10, true, sel);
    EXPECT_FALSE(sel.Bold);
    EXPECT_EQ(sel.Color, divergencia::CorSelecao);
}

} // namespace
