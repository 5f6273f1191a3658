#include "EdocFixture.h"

#include "module/fiscal_docs/U_eDocContingenciaEPEC.h"
#include "module/framework/U_RotinasGlobais_SQL.h"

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
    EXPECT_FALSE(BotaoVisivel(f->b_Resolver));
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

} // namespace
