#include "TituloFixture.h"

#include "hostdb/DemoData.h"
#include "module/framework/U_PesquisaGlobal.h"
#include "module/payables/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataGrid.h"

#include <QAction>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QToolButton>

#include <functional>

namespace {

// The cost registers of company 1 and the demo user (staff member 1):
//   commitments 7 ALUGUEIS (booked with the user's cost objects 11 and 12,
//   account 4501), 8 FRETES (booked only with cost object 13, not the
//   user's), 9 INATIVO, and the ledger accounts' commitments 310 (a parent
//   account), 31010 (account with the single cost object 11), 31030
//   (account with cost objects 11 and 12) and 4101 (account without cost
//   centre);
//   cost objects 11 ADMINISTRACAO, 12 PRODUCAO, 13 VENDAS (not the user's),
//   14 ENCERRADO (inactive).
class CustoDialogoTest : public TituloTest {
public:
    void SetUp() override
    {
        TituloTest::SetUp();
        Executa(u"INSERT INTO KORDA_GER.GRUPO_EMPENHO (ID_GRUPO_EMPENHO, DESCRICAO, TIPO) VALUES "
                u"(1, 'DESPESAS', 'D'), (2, 'RECEITAS', 'R')"_s);
        Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
                u"ID_GRUPO_EMPENHO) VALUES (7, 'ALUGUEIS', 1, 1, 1), (8, 'FRETES', 1, 1, 1), "
                u"(9, 'INATIVO', 0, 1, 1), (310, 'DESPESAS ADMINISTRATIVAS', 1, 1, 1), "
                u"(31010, 'MATERIAL DE EXPEDIENTE', 1, 1, 1), (31030, 'SERVIÇOS DE TERCEIROS', 1, 1, 1), "
                u"(4101, 'MANUTENÇÃO', 1, 1, 1), (4190, 'VENDA DE SUCATA', 1, 1, 2)"_s);
        Executa(u"INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
                u"(11, 'ADMINISTRACAO', 1), (12, 'PRODUCAO', 1), (13, 'VENDAS', 1), (14, 'ENCERRADO', 0)"_s);
        Executa(u"INSERT INTO KORDA_GER.OBJETO_CUSTO_FUNCIONARIO (CODIGO_OBJETO_CUSTO, CODIGO_FUNCIONARIO) "
                u"VALUES (11, 1), (12, 1), (14, 1)"_s);
        Executa(
            u"INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
            u"DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (1, 1, 310, NULL, 'DESPESAS ADMINISTRATIVAS', 0), "
            u"(2, 1, 31010, 310, 'MATERIAL DE EXPEDIENTE', 1), (4, 1, 31030, 310, 'SERVIÇOS DE TERCEIROS', "
            u"1), "
            u"(5, 1, 4101, NULL, 'MANUTENÇÃO', 0), (6, 1, 4501, NULL, 'ALUGUÉIS PAGOS', 1), "
            u"(7, 1, 4190, NULL, 'VENDA DE SUCATA', 0)"_s);
        Executa(
            u"INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
            u"VALUES (2, 11), (4, 11), (4, 12)"_s);
        Executa(u"INSERT INTO KORDA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA, "
                u"CODIGO_CONTA_CONTABIL) VALUES (7, 11, 1, 6), (7, 12, 1, NULL), (8, 13, 1, NULL), "
                u"(9, 11, 1, NULL), (4190, 11, 1, NULL)"_s);
        Executa(u"INSERT INTO KORDA_FIS.HISTORICO (ID_HISTORICO, CODIGO_HISTORICO, DESCRICAO) VALUES "
                u"(51, 101, 'PAGAMENTO A FORNECEDORES'), (52, 102, 'ALUGUEL DO GALPÃO')"_s);
        Executa(u"UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_INCLUIR_DISTRIB_FIN = 1, "
                u"PERMITE_ALTERAR_DISTRIB_FIN = 1, PERMITE_EXCLUIR_DISTRIB_FIN = 1"_s);
    }

    void Unificado(int valor)
    {
        Executa(u"UPDATE KORDA.CONFIG_KORDA SET PLANO_CONTAS_UNIFICADO = "_s + QString::number(valor));
    }

    // "ALUGUEL-12" (500.00, company 1, no invoice) shown in edit.
    TF_Titulo_Pagar_Detalhe& Abre() { return TituloTest::Abre(u"ALUGUEL-12"_s); }

    // The row dialog of a new row of the title, worked by `acao`; what is
    // left unstored (alterada: the row was changed) is dropped on closing.
    void NovaLinha(TF_Titulo_Pagar_Detalhe& e, ui::testing::DialogScript& script,
                   const std::function<void(TF_Titulo_Pagar_Detalhe_Custo&)>& acao, bool alterada = true)
    {
        script.expectForm<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& f) {
            acao(f);
            if (!f.modalEnded()) {
                if (alterada)
                    script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
                return ui::mrCancel;
            }
            return ui::mrNone;
        });
        e.b_adicionaClick();
    }

    db::Field& C(TF_Titulo_Pagar_Detalhe& e, const char* nome)
    {
        return e.Q_Custo_Titulo_Pagar.FieldByName(QString::fromUtf8(nome));
    }

    // A lookup answered by the row whose result column holds `escolha`
    // (nothing chosen when it is null); the rows it offered, as
    // "column 1|column 2".
    QStringList Pesquisa(ui::testing::DialogScript& script, const std::function<void()>& abre,
                         const rtl::Variant& escolha)
    {
        QStringList linhas;
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                linhas << p.Query.Fields(0).AsString() + u'|' + p.Query.Fields(1).AsString();
            if (escolha.isNull()) {
                p.B_Cancela->click();
                return ui::mrNone;
            }
            EXPECT_TRUE(p.Query.Locate(p.Query.Fields(p.ResultField - 1).FieldName(), {escolha}));
            p.B_OK->click();
            return ui::mrNone;
        });
        abre();
        return linhas;
    }

    int Linhas() { return Valor(u"SELECT COUNT(*) FROM KORDA_FIN.CUSTO_TITULO_PAGAR"_s).toInt(); }
};

void Tecla(QWidget* w, int tecla)
{
    QKeyEvent e(QEvent::KeyPress, tecla, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Each action on the rows asks for its own right: one right alone lets
// only its action through.
TEST_F(CustoDialogoTest, CadaAcaoPedeSeuProprioDireito)
{
    TF_Titulo_Pagar_Detalhe& e = Abre();
    const char* direitos[] = {"PERMITE_INCLUIR_DISTRIB_FIN", "PERMITE_ALTERAR_DISTRIB_FIN",
                              "PERMITE_EXCLUIR_DISTRIB_FIN"};
    const char* acoes[] = {"adicionar", "alterar", "excluir"};
    for (int d = 0; d < 3; ++d) {
        Executa(u"UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_INCLUIR_DISTRIB_FIN = 0, "
                u"PERMITE_ALTERAR_DISTRIB_FIN = 0, PERMITE_EXCLUIR_DISTRIB_FIN = 0, "_s +
                QString::fromUtf8(direitos[d]) + u" = 1"_s);
        for (int a = 0; a < 3; ++a) {
            SCOPED_TRACE(std::string(direitos[d]) + " / " + acoes[a]);
            const QString acao = QString::fromUtf8(acoes[a]);
            ui::testing::DialogScript script;
            if (a == d) {
                EXPECT_NO_THROW(e.VerificaPermissaoDistribuicao(acao));
            } else {
                script
                    .expect(u"Usuário não possui permissão para "_s + acao +
                            u" a Distribuição Financeira !"_s)
                    .ofType(ui::mtInformation);
                EXPECT_THROW(e.VerificaPermissaoDistribuicao(acao), rtl::AbortException);
            }
            EXPECT_EQ(script.pending(), 0u);
        }
    }
    // A user without a staff row may do none of them.
    Executa(
        u"UPDATE KORDA_RH.FUNCIONARIO SET PERMITE_INCLUIR_DISTRIB_FIN = 1, PERMITE_ALTERAR_DISTRIB_FIN = 1, "
        u"PERMITE_EXCLUIR_DISTRIB_FIN = 1, USERNAME = 'OUTRO'"_s);
    for (const char* a : acoes) {
        SCOPED_TRACE(a);
        const QString acao = QString::fromUtf8(a);
        ui::testing::DialogScript script;
        script.expect(u"Usuário não possui permissão para "_s + acao + u" a Distribuição Financeira !"_s);
        EXPECT_THROW(e.VerificaPermissaoDistribuicao(acao), rtl::AbortException);
        EXPECT_EQ(script.pending(), 0u);
    }
}

// The commitment lookup and exit in both chart modes: what the lookup
// offers, the choice written with its description, and a typed code the
// exit refuses.
TEST_F(CustoDialogoTest, EmpenhoPesquisaESaida)
{
    const struct {
        int unificado;
        QStringList oferecidos;
        int escolha;
        const char16_t* descricao;
        int recusado;
        const char16_t* mensagem;
    } casos[] = {
        {0,
         {u"ALUGUEIS|7"_s},
         7,
         u"(7) ALUGUEIS",
         8,
         u"Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar "
         u"ativo "
         u"ou não ser um empenho financeiro! Verifique no cadastro de empenho!"},
        {1,
         {u"MANUTENÇÃO|4101"_s, u"MATERIAL DE EXPEDIENTE|31010"_s, u"SERVIÇOS DE TERCEIROS|31030"_s},
         31030,
         u"(31030) SERVIÇOS DE TERCEIROS",
         310,
         u"Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como "
         u"visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!"},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.unificado);
        Unificado(caso.unificado);
        TF_Titulo_Pagar_Detalhe& e = Abre();
        ui::testing::DialogScript script;
        NovaLinha(e, script, [&](TF_Titulo_Pagar_Detalhe_Custo& f) {
            EXPECT_EQ(f.lblEmpenho->text(), caso.unificado ? u"Conta Contábil"_s : u"Empenho"_s);
            EXPECT_EQ(ui::isShown(f.L_Conta_Contabil), caso.unificado == 0);
            EXPECT_EQ(Pesquisa(
                          script, [&] { f.b_empenho->click(); }, rtl::Variant(caso.escolha)),
                      caso.oferecidos);
            EXPECT_EQ(C(e, "CODIGO_EMPENHO").AsInteger(), caso.escolha);
            EXPECT_EQ(C(e, "DESCRICAO_EMPENHO").AsString(), QString::fromUtf16(caso.descricao));
            C(e, "CODIGO_EMPENHO").SetAsInteger(caso.recusado);
            script.expect(QString::fromUtf16(caso.mensagem)).ofType(ui::mtWarning);
            EXPECT_THROW(f.DBEdit3Exit(f.DBEdit3), rtl::AbortException);
            EXPECT_EQ(C(e, "DESCRICAO_EMPENHO").AsString(), QString::fromUtf16(caso.descricao));
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Linhas(), 0);
        lista.reset();
        lista = std::make_unique<TF_Titulo_Pagar>();
        F_Titulo_Pagar = lista.get();
    }
}

// Outside the unified chart the cost object is one the company books with
// the commitment for the user, and the label names the account the pair
// books to; with the edit disabled only the label is filled.
TEST_F(CustoDialogoTest, ObjetoDeCustoDoEmpenho)
{
    TF_Titulo_Pagar_Detalhe& e = Abre();
    ui::testing::DialogScript script;
    NovaLinha(e, script, [&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        C(e, "CODIGO_EMPENHO").SetAsInteger(7);
        EXPECT_EQ(Pesquisa(
                      script, [&] { f.b_objeto->click(); }, rtl::Variant(11)),
                  (QStringList{u"ADMINISTRACAO|11"_s, u"PRODUCAO|12"_s}));
        EXPECT_EQ(C(e, "DESCRICAO_OBJETO_CUSTO").AsString(), u"(11) ADMINISTRACAO"_s);
        EXPECT_EQ(f.L_Conta_Contabil->text(), u"4501 - ALUGUÉIS PAGOS"_s);
        for (const int objeto : {13, 14, 99}) {
            SCOPED_TRACE(objeto);
            C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(objeto);
            script
                .expect(
                    u"Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, "
                    u"pode não estar ativo ou não pertencer a este empenho! Verifique no cadastro de "
                    u"empenho!"_s)
                .ofType(ui::mtWarning);
            EXPECT_THROW(f.DBEdit2Exit(f.DBEdit2), rtl::AbortException);
        }
        C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(12);
        f.DBEdit2Exit(f.DBEdit2);
        EXPECT_EQ(f.L_Conta_Contabil->text(), QString()) << "the pair 7/12 books to no account";
        C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(11);
        f.DBEdit2->setEnabled(false);
        f.DBEdit2Exit(f.DBEdit2);
        EXPECT_EQ(f.L_Conta_Contabil->text(), u"4501 - ALUGUÉIS PAGOS"_s);
        C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(13);
        f.DBEdit2Exit(f.DBEdit2);
        EXPECT_EQ(f.L_Conta_Contabil->text(), QString()) << "7/13 is no pair of the company";
    });
    EXPECT_EQ(script.pending(), 0u);
}

// Under the unified chart the account decides the cost object: its only one
// is written and locked, an account without cost centre clears and locks it,
// and an account with several offers only those.
TEST_F(CustoDialogoTest, ContaContabilDecideOObjeto)
{
    Unificado(1);
    TF_Titulo_Pagar_Detalhe& e = Abre();
    ui::testing::DialogScript script;
    NovaLinha(e, script, [&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        C(e, "CODIGO_EMPENHO").SetAsInteger(31010);
        f.DBEdit3Exit(f.DBEdit3);
        EXPECT_EQ(C(e, "CODIGO_OBJETO_CUSTO").AsInteger(), 11);
        EXPECT_EQ(C(e, "DESCRICAO_OBJETO_CUSTO").AsString(), u"(11) ADMINISTRACAO"_s);
        EXPECT_TRUE(f.DBEdit2->isReadOnly());
        EXPECT_FALSE(f.b_objeto->isEnabled());
        // F3 opens nothing while the lookup is locked.
        Tecla(f.DBEdit2, Qt::Key_F3);

        C(e, "CODIGO_EMPENHO").SetAsInteger(4101);
        f.DBEdit3Exit(f.DBEdit3);
        EXPECT_TRUE(C(e, "CODIGO_OBJETO_CUSTO").IsNull());
        EXPECT_TRUE(C(e, "DESCRICAO_OBJETO_CUSTO").IsNull());
        EXPECT_FALSE(f.DBEdit2->isEnabled());
        EXPECT_FALSE(f.b_objeto->isEnabled());

        C(e, "CODIGO_EMPENHO").SetAsInteger(31030);
        f.DBEdit3Exit(f.DBEdit3);
        EXPECT_TRUE(f.DBEdit2->isEnabled());
        EXPECT_FALSE(f.DBEdit2->isReadOnly());
        EXPECT_TRUE(f.b_objeto->isEnabled());
        QStringList oferecidos;
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                oferecidos << p.Query.Fields(1).AsString();
            EXPECT_TRUE(p.Query.Locate(p.Query.Fields(1).FieldName(), {rtl::Variant(12)}));
            p.B_OK->click();
            return ui::mrNone;
        });
        Tecla(f.DBEdit2, Qt::Key_F3);
        EXPECT_EQ(oferecidos, (QStringList{u"11"_s, u"12"_s}));
        EXPECT_EQ(C(e, "DESCRICAO_OBJETO_CUSTO").AsString(), u"(12) PRODUCAO"_s);
        C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(14);
        script
            .expect(
                u"Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode "
                u"não estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de Conta "
                u"Contábil!"_s)
            .ofType(ui::mtWarning);
        EXPECT_THROW(f.DBEdit2Exit(f.DBEdit2), rtl::AbortException);
        C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(12);
        f.B_GravaClick(f.B_Grava);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(u"SELECT CODIGO_EMPENHO || '|' || CODIGO_OBJETO_CUSTO || '|' || VALOR FROM "
                    u"KORDA_FIN.CUSTO_TITULO_PAGAR"_s)
                  .toString(),
              u"31030|12|500"_s);
}

// The accounting history: its panel only with the setting, its lookup over
// every history by description, the code's id stored with the row.
TEST_F(CustoDialogoTest, HistoricoContabil)
{
    TF_Titulo_Pagar_Detalhe& e = Abre();
    {
        ui::testing::DialogScript script;
        // A new row left as shown is no change: closing asks nothing.
        script.expectForm<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& f) {
            EXPECT_FALSE(ui::isShown(f.pnlHistorico));
            return ui::mrCancel;
        });
        e.b_adicionaClick();
        EXPECT_EQ(script.pending(), 0u);
    }
    Executa(u"INSERT INTO KORDA_FIS.PARAMETRO_CONTABIL (NOME, VALOR_N) VALUES "
            u"('p$_visualiza_historico_titulo_pagar', 1)"_s);
    ui::testing::DialogScript script;
    NovaLinha(e, script, [&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        EXPECT_TRUE(ui::isShown(f.pnlHistorico));
        C(e, "CODIGO_EMPENHO").SetAsInteger(7);
        C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(11);
        EXPECT_EQ(Pesquisa(
                      script, [&] { Tecla(f.DBEdit4, Qt::Key_F3); }, rtl::Variant(102)),
                  (QStringList{u"102|ALUGUEL DO GALPÃO"_s, u"101|PAGAMENTO A FORNECEDORES"_s}));
        EXPECT_EQ(C(e, "ID_HISTORICO").AsInteger(), 52);
        EXPECT_EQ(C(e, "DESCRICAO_HISTORICO").AsString(), u"ALUGUEL DO GALPÃO"_s);
        C(e, "CODIGO_HISTORICO").SetAsInteger(101);
        f.DBEdit4Exit(f.DBEdit4);
        EXPECT_EQ(C(e, "DESCRICAO_HISTORICO").AsString(), u"PAGAMENTO A FORNECEDORES"_s);
        f.B_GravaClick(f.B_Grava);
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(u"SELECT CODIGO_OBJETO_CUSTO || '|' || ID_HISTORICO FROM KORDA_FIN.CUSTO_TITULO_PAGAR"_s)
                  .toString(),
              u"11|51"_s);
}

// The checks of a row under the unified chart, in their order: the user's
// cost objects on an account that takes several, the account's cost object,
// and the account visible to the financial module; the row that passes is
// stored, an account without cost centre storing no cost object.
TEST_F(CustoDialogoTest, VerificacoesNoPlanoUnificado)
{
    Unificado(1);
    // 31040: an account of cost objects the user has not; 31050: an account
    // of several cost objects with no commitment; 31060: an account whose
    // only cost object is inactive; 4180: a leaf account of company 2 only.
    Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
            u"ID_GRUPO_EMPENHO) VALUES (31040, 'COMISSÕES', 1, 1, 1), (31060, 'BRINDES', 1, 1, 1), "
            u"(4180, 'FILIAL', 1, 1, 1)"_s);
    Executa(u"INSERT INTO KORDA_GER.OBJETO_CUSTO (CODIGO_OBJETO_CUSTO, DESCRICAO, ATIVO) VALUES "
            u"(15, 'COMERCIAL', 1), (16, 'EXPORTAÇÃO', 1)"_s);
    Executa(u"INSERT INTO KORDA_FIS.CONTA_CONTABIL (CODIGO_CONTA_CONTABIL, CODIGO_EMPRESA, CONTA, CONTA_PAI, "
            u"DESCRICAO, POSSUI_CENTRO_CUSTO) VALUES (8, 1, 31040, 310, 'COMISSÕES', 1), "
            u"(10, 1, 31050, 310, 'SEM EMPENHO', 1), (11, 1, 31060, 310, 'BRINDES', 1), "
            u"(9, 2, 4180, NULL, 'FILIAL', 0)"_s);
    Executa(u"INSERT INTO KORDA_FIS.CONTA_CONTABIL_OBJETO_CUSTO (CODIGO_CONTA_CONTABIL, CODIGO_OBJETO_CUSTO) "
            u"VALUES (8, 15), (8, 16), (10, 11), (10, 12), (11, 14), (4, 13)"_s);
    const QString naoPermitido = u"Objeto Custo não permitido para o usuário ou Objeto de Custo não "
                                 u"configurado para a conta, verifique "
                                 u"no Plano de Contas Unificado, aba Objeto Custo!"_s;
    const QString invalida = u"Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário "
                             u"configurá-la no cadastro de Plano de Contas! "_s;
    const struct {
        const char* metodo;
        int empenho, objeto;
        QString mensagem;
        ui::MsgDlgType tipo;
    } casos[] = {
        {"METODO_A", 31050, 11, u"Conta Contábil Inexistente ou não permitida para o usuário!"_s,
         ui::mtWarning},
        {"METODO_A", 31040, 15, naoPermitido, ui::mtWarning},
        {"METODO_A", 31030, 14, naoPermitido, ui::mtWarning},
        {"METODO_A", 31030, 0, u"Conta Contábil não cadastrada ou não permitida para o objeto de custo!"_s,
         ui::mtWarning},
        {"METODO_C", 31030, 13, u"Objeto Custo não cadastrado ou não permitido para o usuário!"_s,
         ui::mtWarning},
        {"METODO_A", 31060, 0,
         u"Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! "_s,
         ui::mtError},
        {"METODO_A", 4180, 0, invalida, ui::mtError},
        {"METODO_A", 310, 0, invalida, ui::mtError},
        {"METODO_A", 4101, 11, QString(), ui::mtError},
    };
    TF_Titulo_Pagar_Detalhe& e = Abre();
    ui::testing::DialogScript script;
    NovaLinha(e, script, [&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        for (const auto& caso : casos) {
            SCOPED_TRACE(std::to_string(caso.empenho) + "/" + std::to_string(caso.objeto) + " " +
                         caso.metodo);
            Executa(u"UPDATE KORDA.CONFIG_KORDA SET CALCULO_FATURAMENTO = '"_s +
                    QString::fromUtf8(caso.metodo) + u"'"_s);
            C(e, "CODIGO_EMPENHO").SetAsInteger(caso.empenho);
            if (caso.objeto)
                C(e, "CODIGO_OBJETO_CUSTO").SetAsInteger(caso.objeto);
            else
                C(e, "CODIGO_OBJETO_CUSTO").Clear();
            if (caso.mensagem.isEmpty()) {
                f.B_GravaClick(f.B_Grava);
                continue;
            }
            script.expect(caso.mensagem).ofType(caso.tipo);
            EXPECT_THROW(f.B_GravaClick(f.B_Grava), rtl::AbortException);
            EXPECT_EQ(Linhas(), 0);
        }
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(u"SELECT CODIGO_EMPENHO || '|' || NVL(TO_CHAR(CODIGO_OBJETO_CUSTO), '-') FROM "
                    u"KORDA_FIN.CUSTO_TITULO_PAGAR"_s)
                  .toString(),
              u"4101|-"_s);
}

// A stored row shown again: its cost object's exit fills the account label
// and changes nothing, so closing asks nothing; a row of origin 'A' keeps its
// destination locked; a closed invoice's title locks the whole row.
TEST_F(CustoDialogoTest, LinhaGuardadaMostradaDeNovo)
{
    Executa(u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM) VALUES (1, "_s +
            QString::number(qint64(Chave(u"ALUGUEL-12"_s))) + u", 7, 11, 500, NULL)"_s);
    const struct {
        const char* caso;
        const char* origem;
        bool fechado;
        bool destino, valor, grava;
    } casos[] = {{"livre", nullptr, false, true, true, true},
                 {"origem A", "A", false, false, true, true},
                 {"nota fechada", nullptr, true, false, false, false}};
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.caso);
        Executa(u"UPDATE KORDA_FIN.CUSTO_TITULO_PAGAR SET ORIGEM = "_s +
                (caso.origem ? u"'"_s + QString::fromUtf8(caso.origem) + u"'"_s : u"NULL"_s));
        TF_Titulo_Pagar_Detalhe& e = Abre();
        e.v_nota_entrada_fechado = caso.fechado;
        ui::testing::DialogScript script;
        script.expectForm<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& f) {
            EXPECT_EQ(f.L_Conta_Contabil->text(), u"4501 - ALUGUÉIS PAGOS"_s);
            EXPECT_EQ(C(e, "DESCRICAO_OBJETO_CUSTO").AsString(), u"(11) ADMINISTRACAO"_s);
            EXPECT_EQ(f.DBEdit2->isEnabled(), caso.destino);
            EXPECT_EQ(f.b_objeto->isEnabled(), caso.destino);
            EXPECT_EQ(f.DBEdit3->isEnabled(), caso.destino);
            EXPECT_EQ(f.b_empenho->isEnabled(), caso.destino);
            EXPECT_EQ(f.DBEdit1->isEnabled(), caso.valor);
            EXPECT_EQ(f.B_Grava->isEnabled(), caso.grava);
            EXPECT_EQ(f.B_Novo->isEnabled(), caso.grava);
            return ui::mrCancel;
        });
        e.b_modificaClick();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(script.dialogs().size(), 0u) << "nothing changed, nothing asked";
        lista.reset();
        lista = std::make_unique<TF_Titulo_Pagar>();
        F_Titulo_Pagar = lista.get();
    }
}

// A changed value is stored before the new row is proposed, and the row
// proposes the whole of it.
TEST_F(CustoDialogoTest, ValorAlteradoGravadoAntesDaNovaLinha)
{
    TF_Titulo_Pagar_Detalhe& e = Abre();
    F("VALOR").SetAsFloat(800);
    ui::testing::DialogScript script;
    double proposto = 0, gravado = 0;
    NovaLinha(
        e, script,
        [&](TF_Titulo_Pagar_Detalhe_Custo& f) {
            proposto = C(e, "VALOR").AsFloat();
            gravado = Valor(u"SELECT VALOR FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = 'ALUGUEL-12'"_s)
                          .toFloat();
            EXPECT_EQ(f.lblADistribuir->text(), u"800,00"_s);
        },
        false);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_DOUBLE_EQ(proposto, 800);
    EXPECT_DOUBLE_EQ(gravado, 800);
}

// Deleting a row warns what is still to distribute; deleting the last one
// names the whole value.
TEST_F(CustoDialogoTest, ExclusaoAvisaOQueFaltaDistribuir)
{
    const QString titulo = QString::number(qint64(Chave(u"ALUGUEL-12"_s)));
    Executa(u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) VALUES (1, "_s +
            titulo + u", 7, 11, 300), (2, "_s + titulo + u", 7, 12, 200)"_s);
    TF_Titulo_Pagar_Detalhe& e = Abre();
    {
        // The grid's menu acts only while its button does.
        ui::testing::DialogScript script;
        e.b_exclui->setEnabled(false);
        e.Exclui1->trigger();
        e.b_exclui->setEnabled(true);
        EXPECT_EQ(script.dialogs().size(), 0u);
    }
    // First by the grid's menu, then by the button.
    const std::function<void()> exclusoes[] = {[&] { e.Exclui1->trigger(); }, [&] { e.b_exclui->click(); }};
    const char16_t* avisos[] = {u"Atenção! Faltam 300,00 a serem distribuídos na apuração dos custos!!!",
                                u"Atenção! Faltam 500,00 a serem distribuídos na apuração dos custos!!!"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        ui::testing::DialogScript script;
        script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
        script.expect(QString::fromUtf16(avisos[i])).ofType(ui::mtWarning);
        exclusoes[i]();
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(Linhas(), 1 - i);
    }
}

// A title of an invoice entered since cost accounting of invoices began
// takes its destinations from the invoice: a row's value may change, its
// commitment and cost object may not, nor may it be deleted.
TEST_F(CustoDialogoTest, TituloDeNotaComCustoDaNota)
{
    Executa(u"UPDATE KORDA.CONFIG_KORDA SET DATA_SISTEMA_CUSTO_NE = (SELECT DATA_ENTRADA FROM "
            u"KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1)"_s);
    Executa(u"INSERT INTO KORDA_FIN.CUSTO_TITULO_PAGAR (ID_CUSTO_TITULO_PAGAR, SEQUENCIAL_TITULO_PAGAR, "
            u"CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR) SELECT 1, SEQUENCIAL_TITULO_PAGAR, 7, 11, VALOR "
            u"FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '1520/1'"_s);
    // 20 SEGUROS: a commitment the row could otherwise take.
    Executa(u"INSERT INTO KORDA_GER.EMPENHO (CODIGO_EMPENHO, DESCRICAO, ATIVO, TIPO_EMPENHO_FINANCEIRO, "
            u"ID_GRUPO_EMPENHO) VALUES (20, 'SEGUROS', 1, 1, 1)"_s);
    Executa(u"INSERT INTO KORDA_GER.EMPENHO_CONTA (CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, CODIGO_EMPRESA) "
            u"VALUES (20, 11, 1)"_s);
    AbreChave(rtl::Variant(Chave(u"1520/1"_s)));
    ASSERT_EQ(F("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 1);
    Q().Edit();
    TF_Titulo_Pagar_Detalhe& e = *lista->Detalhe();
    e.AtivaOuDesativa = true;
    e.FormShow(nullptr);
    const QString recusa = u"Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos "
                           u"originados de Notas de Entrada, é necessário ajustar a Distribuição Financeira "
                           u"da Nota!"_s;
    ui::testing::DialogScript script;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        for (const auto& [campo, valor] :
             {std::pair{"CODIGO_EMPENHO", 20}, std::pair{"CODIGO_OBJETO_CUSTO", 12}}) {
            SCOPED_TRACE(campo);
            const rtl::Variant antes = C(e, campo).Value();
            C(e, campo).SetAsInteger(valor);
            script.expect(recusa).ofType(ui::mtError);
            EXPECT_THROW(f.B_GravaClick(f.B_Grava), rtl::AbortException);
            C(e, campo).SetValue(antes);
        }
        C(e, "VALOR").SetAsFloat(9000);
        f.B_GravaClick(f.B_Grava);
        return ui::mrNone;
    });
    e.b_modificaClick();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_DOUBLE_EQ(Valor(u"SELECT VALOR FROM KORDA_FIN.CUSTO_TITULO_PAGAR"_s).toFloat(), 9000);
    script.expect(u"Deseja excluir registro?"_s).answer(ui::mrYes);
    script.expect(recusa).ofType(ui::mtError);
    EXPECT_THROW(e.b_excluiClick(), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Linhas(), 1);
}

// The demo database whole, as the host builds it: the unified chart, the
// demo user's cost objects, the histories and title 88231/1 with its row.
class CustoDemoTest : public ::testing::Test {
public:
    void SetUp() override
    {
        hostdb::registerStandIns();
        hostdb::registerDemoData();
        banco = hostdb::createDatabase(u":memory:"_s, true);
        if (!DataModule_Library)
            IniciaBiblioteca();
        DBSync(nullptr, banco->Handle(), nullptr);
        db::dialect::setSessionUser(static_cast<sqlite3*>(banco->Handle()),
                                    QString::fromUtf16(hostdb::DemoUser), 100);
        std::vector<rtl::Variant> empresa{rtl::Variant(hostdb::DemoCompany)};
        db::routines::callRoutine(static_cast<sqlite3*>(banco->Handle()), u"KORDA.PKG_KORDA.SET_EMPRESA"_s,
                                  empresa);
        lista = std::make_unique<TF_Titulo_Pagar>();
        F_Titulo_Pagar = lista.get();
    }

    void TearDown() override
    {
        lista.reset();
        LibExit();
    }

    std::unique_ptr<db::Database> banco;
    std::unique_ptr<TF_Titulo_Pagar> lista;
};

// The demo's title 88231/1 (invoice 88231, "Vencimentos", "Modifica"): its
// stored row shows its destination and history, and the lookups offer the
// demo's accounts and the cost objects of the account chosen.
TEST_F(CustoDemoTest, TituloDaNotaMostraSuaDistribuicao)
{
    db::Query& q = lista->Q_TituloPagar;
    lista->Q_Empresa.Open();
    q.ParamByName(u"CHAVE"_s)
        .SetValue(ValorSQL(
            *banco,
            u"SELECT SEQUENCIAL_TITULO_PAGAR FROM KORDA_FIN.TITULO_PAGAR WHERE NUMERO_TITULO = '88231/1'"_s));
    q.ParamByName(u"EMPRESA"_s).SetAsInteger(0);
    q.ParamByName(u"USUARIO"_s).SetAsString(QString::fromUtf16(hostdb::DemoUser));
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"})
        q.ParamByName(QString::fromUtf8(p)).SetAsString(u"S"_s);
    q.Open();
    ASSERT_FALSE(q.IsEmpty());
    q.Edit();
    TF_Titulo_Pagar_Detalhe& e = *lista->Detalhe();
    e.AtivaOuDesativa = true;
    e.FormShow(nullptr);
    EXPECT_EQ(e.DBGrid2->Columns(2).Caption, u"Conta Contábil"_s);
    ASSERT_EQ(e.Q_Custo_Titulo_Pagar.RecordCount(), 1);
    EXPECT_EQ(e.Q_Custo_Titulo_Pagar.FieldByName(u"DESCRICAO_EMPENHO"_s).AsString(),
              u"(4101) MATERIAL DE MANUTENÇÃO"_s);
    EXPECT_TRUE(e.b_modifica->isEnabled());
    // "Valor Título" shows the title's value as its value edit does.
    EXPECT_EQ(e.findChild<ui::DataEdit*>(u"DBEditValorTitulo"_s)->text(), e.DBEdit7->text());
    EXPECT_TRUE(e.DBEdit7->text().startsWith(u"960"_s)) << e.DBEdit7->text().toStdString();
    EXPECT_EQ(e.lblDistribuido->text(), u"600,00"_s);
    EXPECT_EQ(e.lblADistribuir->text(), u"360,00"_s);
    ui::testing::DialogScript script;
    QStringList contas, objetos;
    script.expectForm<TF_Titulo_Pagar_Detalhe_Custo>([&](TF_Titulo_Pagar_Detalhe_Custo& f) {
        EXPECT_EQ(f.lblEmpenho->text(), u"Conta Contábil"_s);
        EXPECT_TRUE(ui::isShown(f.pnlHistorico));
        EXPECT_EQ(f.DBText_Historico->text(), u"MATERIAL DE CONSUMO"_s);
        EXPECT_EQ(f.DBText_ObjetoCusto->text(), u"(40) MANUTENÇÃO INDUSTRIAL"_s);
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                contas << p.Query.Fields(1).AsString();
            EXPECT_TRUE(p.Query.Locate(p.Query.Fields(1).FieldName(), {rtl::Variant(31030)}));
            p.B_OK->click();
            return ui::mrNone;
        });
        f.b_empenho->click();
        script.expectForm<TF_PesquisaGlobal>([&](TF_PesquisaGlobal& p) {
            for (p.Query.First(); !p.Query.Eof(); p.Query.Next())
                objetos << p.Query.Fields(0).AsString();
            p.B_Cancela->click();
            return ui::mrNone;
        });
        f.b_objeto->click();
        script.expect(u"Dados alterados. Deseja gravar o registro?"_s).answer(ui::mrNo);
        return ui::mrCancel;
    });
    e.b_modificaClick();
    EXPECT_EQ(script.pending(), 0u);
    contas.sort();
    EXPECT_EQ(contas, (QStringList{u"31010"_s, u"31030"_s, u"4101"_s, u"4102"_s}));
    EXPECT_EQ(objetos, (QStringList{u"ADMINISTRACAO"_s, u"PRODUCAO"_s}));
}

} // namespace
