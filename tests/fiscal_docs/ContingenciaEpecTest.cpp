#include "EdocFixture.h"

#include "hostdb/standins/DivergenciaStandIns.h"
#include "hostdb/standins/EpecStandIns.h"
#include "module/fiscal_docs/U_eDocContingenciaEPEC.h"
#include "module/framework/U_Erro.h"
#include "module/framework/U_RotinasGlobais_SQL.h"
#include "platform/db/Routines.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QToolButton>

namespace {

// EPEC documents of company 1 (states P 11, A 12, R 13, D 14, one more in
// state P without a recipient entity and one in P issued normally), and the
// in-process manager that opens the list.
class ContingenciaEpecTest : public EdocTest {
protected:
    void SetUp() override
    {
        EdocTest::SetUp();
        exec(QStringLiteral("INSERT INTO KORDA_VEN.ENTIDADE (ID_ENTIDADE, CODIGO_ENTIDADE, NOME) "
                            "VALUES (50, 500, 'CLIENTE DESTINO')"));
        Nota(11, QStringLiteral("P"), 4, 50, 1);
        Nota(12, QStringLiteral("A"), 4, 50, 2);
        Nota(13, QStringLiteral("R"), 4, 50, 3);
        Nota(14, QStringLiteral("D"), 4, 50, 4);
        Nota(15, QStringLiteral("P"), 4, 99, 5);
        Nota(16, QStringLiteral("P"), 1, 50, 6);
        tela = std::make_shared<GerenciadorGravador>(chamadas, vivos, false);
        tela->selecionadasNFe.SetDatabase(banco.get());
        tela->selecionadasNFe.SQL.SetText(QStringLiteral(
            "SELECT NUMERO ID_NOTA_FISCAL FROM KORDA.CLAUSULA_IN WHERE CHAVE = 1 ORDER BY NUMERO"));
    }

    void Nota(int id, const QString& situacao, int forma, int entidade, int numero)
    {
        exec(QStringLiteral("INSERT INTO KORDA_NFE.NOTA_FISCAL (ID_NOTA_FISCAL, CODIGO_EMPRESA, SITUACAO, "
                            "FORMA_EMISSAO, ID_ENTIDADE_DEST, NUMERO_DOCUMENTO, USUARIO_CRIACAO) "
                            "VALUES (%1, 1, '%2', %3, %4, %5, 'DEMO')")
                 .arg(id)
                 .arg(situacao)
                 .arg(forma)
                 .arg(entidade)
                 .arg(numero));
    }

    std::unique_ptr<TF_eDocContingenciaEPEC> Abre()
    {
        auto f = std::make_unique<TF_eDocContingenciaEPEC>(banco.get(), tela);
        f->show();
        return f;
    }

    // (id, sel) of the list in its order.
    static QStringList Linhas(db::Query& q)
    {
        QStringList r;
        for (q.First(); !q.Eof(); q.Next())
            r << q.FieldByName(QStringLiteral("ID_NOTA_FISCAL")).AsString() + u':' +
                     q.FieldByName(QStringLiteral("SEL")).AsString();
        return r;
    }

    QStringList Clausula(int chave)
    {
        db::Query q(banco.get());
        q.SQL.SetText(QStringLiteral("SELECT NUMERO FROM KORDA.CLAUSULA_IN WHERE CHAVE = %1 ORDER BY NUMERO")
                          .arg(chave));
        q.Open();
        QStringList r;
        for (; !q.Eof(); q.Next())
            r << q.Fields(0).AsString();
        return r;
    }

    std::shared_ptr<GerenciadorGravador> tela;
};

TEST_F(ContingenciaEpecTest, OpeningListsPendingAndRejectedEpecDocumentsWithTheirCounters)
{
    InsereClausulaIn(2, rtl::Variant(12)); // a former dialog's list is emptied
    auto f = Abre();
    EXPECT_EQ(Linhas(f->Q_Nota()), (QStringList{QStringLiteral("11:1"), QStringLiteral("13:1")}));
    EXPECT_EQ(f->L_Enviados->text(), QStringLiteral("0 / 2"));
    EXPECT_EQ(f->L_Autorizados->text(), QStringLiteral("0"));
    EXPECT_EQ(f->L_Erros->text(), QStringLiteral("2"));
    f->Q_Nota().Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(11)});
    EXPECT_EQ(f->Q_Nota().FieldByName(QStringLiteral("MODELO")).AsString(), QStringLiteral("55"));
    EXPECT_EQ(f->Q_Nota().FieldByName(QStringLiteral("SITUACAO_NOTA")).AsString(),
              QStringLiteral("PENDENTE"));
    EXPECT_EQ(f->Q_Nota().FieldByName(QStringLiteral("MODO")).AsString(),
              QStringLiteral("CONTINGÊNCIA EPEC"));
    EXPECT_EQ(f->Q_Nota().FieldByName(QStringLiteral("NOME_DEST")).AsString(),
              QStringLiteral("CLIENTE DESTINO"));
    EXPECT_TRUE(BotaoVisivel(f->b_Resolver));
}

TEST_F(ContingenciaEpecTest, SelectionButtonsSetEveryRowAndInvertTurnsOneZeroOneIntoZeroOneZero)
{
    auto f = Abre();
    InsereClausulaIn(2, rtl::Variant(12)); // handed over earlier, authorised since
    f->b_localiza->click();
    EXPECT_EQ(Linhas(f->Q_Nota()),
              (QStringList{QStringLiteral("11:1"), QStringLiteral("12:0"), QStringLiteral("13:1")}));
    f->b_InverterSelecao->click();
    EXPECT_EQ(Linhas(f->Q_Nota()),
              (QStringList{QStringLiteral("11:0"), QStringLiteral("12:1"), QStringLiteral("13:0")}));
    f->b_SelecionarTodos->click();
    EXPECT_EQ(Linhas(f->Q_Nota()),
              (QStringList{QStringLiteral("11:1"), QStringLiteral("12:1"), QStringLiteral("13:1")}));
    f->b_DesmarcarTodos->click();
    EXPECT_EQ(Linhas(f->Q_Nota()),
              (QStringList{QStringLiteral("11:0"), QStringLiteral("12:0"), QStringLiteral("13:0")}));
}

TEST_F(ContingenciaEpecTest, TransmitHandsTheSelectionToTheOpeningManagerAndKeepsItListed)
{
    auto f = Abre();
    f->b_Transmitir->click();
    EXPECT_EQ(Clausula(1), (QStringList{QStringLiteral("11"), QStringLiteral("13")}));
    EXPECT_EQ(Clausula(2), (QStringList{QStringLiteral("11"), QStringLiteral("13")}));
    EXPECT_EQ(chamadas, (std::vector<QString>{QStringLiteral("nativo:selecionadas"),
                                              QStringLiteral("nativo:resolver 11,13")}));
    EXPECT_EQ(tela->selecionadasNFe.RecordCount(), 2);
    EXPECT_EQ(f->RichProgresso->toPlainText(),
              QStringLiteral("Aguarde o processamento em vermelho\nTransmitidas: 11,13\nProcesso Concluído"));
    EXPECT_EQ(f->qtdEnvio(), 2);
    EXPECT_FALSE(f->vEnviandoSefaz());
    EXPECT_TRUE(f->b_Transmitir->isEnabled());
    // authorised by the manager: still listed after "&Localiza"
    exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL IN (11, 13)"));
    f->b_localiza->click();
    EXPECT_EQ(Linhas(f->Q_Nota()), (QStringList{QStringLiteral("11:0"), QStringLiteral("13:0")}));
    EXPECT_EQ(f->L_Autorizados->text(), QStringLiteral("2"));
}

TEST_F(ContingenciaEpecTest, NothingSelectedStillHandsTheListOverAndLogsTheEnd)
{
    auto f = Abre();
    f->b_DesmarcarTodos->click();
    f->b_Transmitir->click();
    EXPECT_TRUE(Clausula(1).isEmpty());
    EXPECT_TRUE(Clausula(2).isEmpty());
    EXPECT_EQ(chamadas, (std::vector<QString>{QStringLiteral("nativo:selecionadas"),
                                              QStringLiteral("nativo:resolver 11,13")}));
    EXPECT_TRUE(f->RichProgresso->toPlainText().endsWith(QStringLiteral("\nProcesso Concluído")));
}

// EPEC documents of every origin, all of origin document 700, and items of
// each origin for documents 700 and 701: a document is generated again from
// its own origin's items only.
class ResolverEpecTest : public ContingenciaEpecTest {
protected:
    void SetUp() override
    {
        ContingenciaEpecTest::SetUp();
        hostdb::clearNfeGenerationCalls(Handle());
        const std::pair<int, const char*> origens[] = {{11, "F"},   {13, "A"},   {21, "ES"},
                                                       {22, "FEA"}, {23, "FEM"}, {24, "FE"},
                                                       {25, "DS"},  {26, "DE"},  {27, "F"}};
        for (const auto& [id, origem] : origens) {
            if (id > 13)
                Nota(id, QStringLiteral("P"), 4, 50, id);
            exec(QStringLiteral("UPDATE KORDA_NFE.NOTA_FISCAL SET SEQUENCIAL_NOTA = 700, ORIGEM = '%1' "
                                "WHERE ID_NOTA_FISCAL = %2")
                     .arg(QString::fromUtf8(origem))
                     .arg(id));
        }
        for (const char* sql : {
                 "INSERT INTO KORDA_VEN.ITEM_SAIDA_PRODUTO (SEQUENCIAL_ITEM_SAIDA, SEQUENCIAL_NOTA_SAIDA, "
                 "SEQUENCIAL_PRODUTO, ID_ITEM_SAIDA_PRODUTO) VALUES (1, 700, 1, 1001), (2, 700, 1, 1002), "
                 "(3, 701, 1, 1003)",
                 "INSERT INTO KORDA_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, "
                 "SEQUENCIAL_NOTA_SAIDA) "
                 "VALUES (2001, 700), (2002, 701)",
                 "INSERT INTO KORDA_MAT.ITEM_ENTRADA (SEQUENCIAL_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA) "
                 "VALUES (3001, 700), (3002, 701)",
                 "INSERT INTO KORDA_PEC.ITEM_ESPECIE_NOTA (ID_ITEM_ESPECIE_NOTA, SEQUENCIAL_NOTA_ENTRADA, "
                 "ID_ESPECIE_GADO) VALUES (4001, 700, 1), (4002, 701, 1)",
                 "INSERT INTO KORDA_PEC.ITEM_DESCRICAO_NOTA (ID_ITEM_DESCRICAO_NOTA, "
                 "SEQUENCIAL_NOTA_ENTRADA) "
                 "VALUES (5001, 700), (5002, 701)",
                 "INSERT INTO KORDA_VEN.DEVOLUCAO_CLIENTE (ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_ENTRADA) "
                 "VALUES (60, 700), (61, 701)",
                 "INSERT INTO KORDA_VEN.DEVOLUCAO_CLIENTE_NOTA (ID_DEVOLUCAO_CLIENTE_NOTA, "
                 "ID_DEVOLUCAO_CLIENTE, SEQUENCIAL_NOTA_SAIDA) VALUES (62, 60, 1), (63, 61, 1)",
                 "INSERT INTO KORDA_VEN.DEVOLUCAO_CLIENTE_ITEM (ID_DEVOLUCAO_CLIENTE_ITEM, "
                 "ID_DEVOLUCAO_CLIENTE_NOTA, SEQUENCIAL_PRODUTO) VALUES (6001, 62, 1), (6002, 63, 1)",
                 "INSERT INTO KORDA_MAT.NOTA_DEVOLUCAO (ID_NOTA_DEVOLUCAO, SEQUENCIAL_NOTA_SAIDA) "
                 "VALUES (70, 700), (71, 701)",
                 "INSERT INTO KORDA_MAT.ENTRADA_NOTA_DEVOLUCAO (ID_ENTRADA_NOTA_DEVOLUCAO, "
                 "SEQUENCIAL_NOTA_ENTRADA, ID_NOTA_DEVOLUCAO) VALUES (72, 1, 70), (73, 1, 71)",
                 "INSERT INTO KORDA_PEC.ITEM_NOTA_DEVOLUCAO (ID_ITEM_NOTA_DEVOLUCAO, "
                 "ID_ENTRADA_NOTA_DEVOLUCAO) VALUES (7001, 72), (7002, 73)",
             })
            exec(QString::fromUtf8(sql));
        exec(QStringLiteral(
            "UPDATE KORDA_NFE.NOTA_FISCAL SET SEQUENCIAL_NOTA = 701 WHERE ID_NOTA_FISCAL = 27"));
    }
    void TearDown() override
    {
        hostdb::clearNfeGenerationCalls(Handle());
        ContingenciaEpecTest::TearDown();
    }
    sqlite3* Handle() const { return static_cast<sqlite3*>(banco->Handle()); }

    // Opens the list with document 27 left out of the selection.
    std::unique_ptr<TF_eDocContingenciaEPEC> AbreSem27()
    {
        auto f = Abre();
        db::Query& q = f->Q_Nota();
        EXPECT_TRUE(q.Locate(QStringLiteral("ID_NOTA_FISCAL"), {rtl::Variant(27)}));
        q.Edit();
        q.FieldByName(QStringLiteral("SEL")).SetValue(rtl::Variant(0));
        q.Post();
        return f;
    }
};

TEST_F(ResolverEpecTest, EachSelectedDocumentIsGeneratedAgainFromItsOriginBeforeItIsHandedOver)
{
    auto f = AbreSem27();
    f->b_Resolver->click();
    EXPECT_EQ(hostdb::nfeGenerationCalls(Handle()), (QStringList{
                                                        u"GERAR_NFE 700 F 1"_qs,
                                                        u"GERAR_ITEM_NFE 1001 F 1"_qs,
                                                        u"GERAR_ITEM_NFE 1002 F 1"_qs,
                                                        u"GERAR_NFE 700 A 1"_qs,
                                                        u"GERAR_ITEM_NFE 2001 A 1"_qs,
                                                        u"GERAR_NFE 700 ES 1"_qs,
                                                        u"GERAR_ITEM_NFE 3001 ES 1"_qs,
                                                        u"GERAR_NFE 700 FEA 1"_qs,
                                                        u"GERAR_ITEM_NFE 4001 FEA 1"_qs,
                                                        u"GERAR_NFE 700 FEM 1"_qs,
                                                        u"GERAR_ITEM_NFE 5001 FEM 1"_qs,
                                                        u"GERAR_NFE 700 FE 1"_qs,
                                                        u"GERAR_ITEM_NFE 4001 FE 1"_qs,
                                                        u"GERAR_ITEM_NFE 5001 FE 1"_qs,
                                                        u"GERAR_NFE 700 DS 1"_qs,
                                                        u"GERAR_ITEM_NFE 6001 DS 1"_qs,
                                                        u"GERAR_NFE 700 DE 1"_qs,
                                                        u"GERAR_ITEM_NFE 7001 DE 1"_qs,
                                                    }));
    EXPECT_FALSE(hostdb::replicationMode(Handle()));
    const QStringList entregues{u"11"_qs, u"13"_qs, u"21"_qs, u"22"_qs,
                                u"23"_qs, u"24"_qs, u"25"_qs, u"26"_qs};
    EXPECT_EQ(Clausula(1), entregues);
    EXPECT_EQ(Clausula(2), entregues);
    EXPECT_EQ(chamadas, (std::vector<QString>{u"nativo:selecionadas"_qs,
                                              u"nativo:resolver 11,13,21,22,23,24,25,26,27"_qs}));
    EXPECT_EQ(f->RichProgresso->toPlainText(),
              u"Aguarde o processamento em vermelho\nTransmitidas: 11,13,21,22,23,24,25,26,27\n"
              u"Processo Concluído"_qs);
    EXPECT_TRUE(f->b_Resolver->isEnabled());
}

TEST_F(ResolverEpecTest, AFailedGenerationLeavesReplicationOffShowsTheErrorAndHandsNothingOver)
{
    db::routines::registerRoutine({u"KORDA_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE"_qs,
                                   {db::routines::Mode::In, db::routines::Mode::In, db::routines::Mode::In},
                                   false,
                                   [](sqlite3*, std::vector<rtl::Variant>&) -> rtl::Variant {
                                       throw db::DbError(20001, u"ORA-20001: Item sem tributação"_qs);
                                   }});
    auto f = AbreSem27();
    ui::testing::DialogScript script;
    QString mensagem;
    script.expectForm<TF_Erro>([&mensagem](TF_Erro& e) {
        mensagem = e.sMensagemTecnica;
        return ui::mrOk;
    });
    f->b_Resolver->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(mensagem.contains(u"ORA-20001: Item sem tributação"_qs)) << mensagem.toStdString();
    EXPECT_EQ(hostdb::nfeGenerationCalls(Handle()), (QStringList{u"GERAR_NFE 700 F 1"_qs}));
    EXPECT_FALSE(hostdb::replicationMode(Handle()));
    EXPECT_TRUE(Clausula(1).isEmpty());
    EXPECT_TRUE(Clausula(2).isEmpty());
    EXPECT_TRUE(chamadas.empty());
    EXPECT_FALSE(f->vEnviandoSefaz());
    EXPECT_TRUE(f->b_Resolver->isEnabled());
    EXPECT_TRUE(f->b_Transmitir->isEnabled());
}

} // namespace
