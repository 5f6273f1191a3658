// Barcode types of a bank, their field rows, the delete with the field rows
// and the copy to another bank; the catalogue the field names are checked
// against.
#include "tests/collection_bank/BancoFixture.h"

#include "module/collection/U_Config_Boleto.h"
#include "module/collection/U_Copia_Config_Boleto.h"
#include "module/collection/U_TipoCodBar.h"
#include "platform/ui/DataChoice.h"
#include "platform/ui/DataEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace {

const QString Padrao =
    u"Operação não permitida! Já existe um Tipo de Codigo de Barras Padrão para este Banco."_s;
const QString Invalido = u"Nome de Campo Inválido!"_s;
const QString TemCampos =
    u"Existem registros de campos para esse tipo de CodBar.\rDeseja excluir eles para poder continuar?"_s;

class TipoTest : public BancoTest {
public:
    db::Query& QT() { return D().Q_TipoCodBar; }
    db::Field& FT(const char* nome) { return QT().FieldByName(QString::fromUtf8(nome)); }
    TF_TipoCodBar& T() { return *F_TipoCodBar; }
    db::Query& QC() { return T().Q_Config_Boleto; }
    db::Field& FC(const char* nome) { return QC().FieldByName(QString::fromUtf8(nome)); }
    int Tipos(int banco)
    {
        return Conta(u"SELECT COUNT(*) FROM KORDA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = "_s +
                     QString::number(banco));
    }
    int Campos(int tipo)
    {
        return Conta(u"SELECT COUNT(*) FROM KORDA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = "_s +
                     QString::number(tipo));
    }
};

} // namespace

TEST_F(BancoTest, CatalogoListaAsColunasDasTabelasPeloNomeOracle)
{
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORDA_FIN' AND TABLE_NAME = "
                    u"'TITULO_PAGAR_MODALIDADE' AND COLUMN_NAME = 'VALOR_DOCUMENTO'"_s),
              1);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM ALL_TAB_COLUMNS WHERE OWNER = 'KORDA_FIN' AND TABLE_NAME = "
                    u"'V_CONFIG_BOLETO' AND COLUMN_NAME = 'DESCRICAO_TIPO'"_s),
              1)
        << "views are listed too";
    banco->Execute(u"ALTER TABLE KORDA_FIN.TITULO_PAGAR_MODALIDADE ADD CAMPO_NOVO VARCHAR2(5)"_s);
    EXPECT_TRUE(CampoModalidadeValido(u"CAMPO_NOVO"_s)) << "a column added later is listed at once";
    EXPECT_TRUE(CampoModalidadeValido(u"VALOR_DOCUMENTO"_s));
    EXPECT_FALSE(CampoModalidadeValido(u"XYZ"_s));
    EXPECT_FALSE(CampoModalidadeValido(u"VALOR_DOCUMENTO' OR '1' = '1"_s)) << "the name is a bound value";
}

TEST_F(TipoTest, SegundoTipoPadraoERecusadoOProprioPadraoPodeFicar)
{
    ui::testing::DialogScript script;
    Detalhe(341, script, [&](TF_Banco_Detalhe& f) {
        EXPECT_EQ(QT().RecordCount(), 2);
        // Type 3 is not the default: ticking it is refused.
        ASSERT_TRUE(QT().Locate(u"ID_TIPO_CODBAR"_s, {rtl::Variant(3)}));
        script.expectForm<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            EXPECT_EQ(t.windowTitle(), u"Tipo de CodBar"_s);
            t.Chk_Padrao->click();
            EXPECT_EQ(FT("CODIGO_BARRA_PADRAO").AsInteger(), 1);
            script.expect(Padrao).withTitle(u".:: Informação ::."_s);
            t.B_Grava->click();
            EXPECT_FALSE(t.modalEnded());
            QT().Cancel();
            return ui::mrCancel;
        });
        f.bt_ModificaTpCodBar->click();
        // Type 2 is: it stays ticked and is stored.
        ASSERT_TRUE(QT().Locate(u"ID_TIPO_CODBAR"_s, {rtl::Variant(2)}));
        script.expectForm<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            EXPECT_TRUE(t.Chk_Padrao->isChecked());
            FT("DESCRICAO").SetAsString(u"BOLETO ITAÚ PADRÃO"_s);
            t.setActiveControl(t.DBEdit2);
            t.B_Grava->click();
            return ui::mrNone;
        });
        f.bt_ModificaTpCodBar->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
    EXPECT_EQ(Texto(u"SELECT DESCRICAO || '|' || CODIGO_BARRA_PADRAO FROM KORDA_FIN.TIPO_CODBAR WHERE "
                    u"ID_TIPO_CODBAR = 2"_s),
              u"BOLETO ITAÚ PADRÃO|1"_s);
    EXPECT_EQ(Texto(u"SELECT CODIGO_BARRA_PADRAO FROM KORDA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = 3"_s),
              u"0"_s);
}

TEST_F(TipoTest, CamposDeUmTipoNovoNumeradosEConferidosNoCatalogo)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        script.expectForm<TF_TipoCodBar>([&](TF_TipoCodBar& t) {
            FT("DESCRICAO").SetAsString(u"BOLETO CONVÊNIO"_s);
            EXPECT_EQ(FT("CODIGO_BARRA_PADRAO").AsInteger(), 0);
            // The first row: the type is stored first, the row gets order 1.
            script.expectForm<TF_Config_Boleto>([&](TF_Config_Boleto& c) {
                EXPECT_EQ(c.windowTitle(), u"Detalhes Pagamento Eletrônico"_s);
                EXPECT_EQ(FC("ORDEM").AsInteger(), 1);
                EXPECT_EQ(FC("TIPO").AsInteger(), 0);
                FC("NOME_CAMPO").SetAsString(u"XYZ"_s);
                script.expect(Invalido).withTitle(u".:: Erro ::."_s);
                c.DBEdit2Exit(c.DBEdit2);
                EXPECT_TRUE(FC("DESCRICAO").IsNull());
                script.expect(Invalido).withTitle(u".:: Erro ::."_s);
                EXPECT_FALSE(Posta(QC()));
                FC("NOME_CAMPO").SetAsString(u"VALOR_DOCUMENTO"_s);
                c.DBEdit2Exit(c.DBEdit2);
                EXPECT_EQ(FC("DESCRICAO").AsString(), u"VALOR_DOCUMENTO"_s);
                FC("POSICAO").SetAsInteger(10);
                FC("TAMANHO").SetAsInteger(10);
                c.setActiveControl(c.DBEdit4);
                c.B_Grava->click();
                return ui::mrNone;
            });
            t.bt_Adiciona->click();
            EXPECT_EQ(QT().State(), db::DataSetState::Edit);
            script.expectForm<TF_Config_Boleto>([&](TF_Config_Boleto& c) {
                EXPECT_EQ(FC("ORDEM").AsInteger(), 2);
                FC("NOME_CAMPO").SetAsString(u"CAMPO_LIVRE"_s);
                FC("DESCRICAO").SetAsString(u"Livre"_s);
                c.DBEdit2Exit(c.DBEdit2);
                EXPECT_EQ(FC("DESCRICAO").AsString(), u"Livre"_s) << "a typed description stays";
                c.setActiveControl(c.DBEdit4);
                c.B_Grava->click();
                return ui::mrNone;
            });
            t.bt_Adiciona->click();
            EXPECT_EQ(QC().RecordCount(), 2);
            EXPECT_EQ(QC().FieldByName(u"DESCRICAO_TIPO"_s).AsString(), u"Código Barra"_s);
            t.setActiveControl(t.DBEdit2);
            t.B_Grava->click();
            return ui::mrNone;
        });
        f.bt_AdicionaTpCodBar->click();
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
    const int tipo =
        Conta(u"SELECT ID_TIPO_CODBAR FROM KORDA_FIN.TIPO_CODBAR WHERE DESCRICAO = 'BOLETO CONVÊNIO'"_s);
    EXPECT_GE(tipo, 100);
    EXPECT_EQ(Linhas(u"SELECT ORDEM || ':' || NOME_CAMPO || ':' || DESCRICAO FROM KORDA_FIN.CONFIG_BOLETO "
                     u"WHERE ID_TIPO_CODBAR = "_s +
                     QString::number(tipo) + u" ORDER BY ORDEM"_s),
              (QStringList{u"1:VALOR_DOCUMENTO:VALOR_DOCUMENTO"_s, u"2:CAMPO_LIVRE:Livre"_s}));
}

TEST_F(TipoTest, ExcluirTipoComCamposPerguntaAntesEApagaTudoNumaTransacao)
{
    struct Caso {
        const char* nome;
        ui::TModalResult campos, registro;
        int tiposDepois, camposDepois;
    };
    // Type 2 of bank 341 has 14 field rows.
    for (const Caso c : {Caso{"nao aos campos", ui::mrNo, ui::mrNone, 2, 14},
                         Caso{"nao ao registro", ui::mrYes, ui::mrNo, 2, 14},
                         Caso{"sim aos dois", ui::mrYes, ui::mrYes, 1, 0}}) {
        SCOPED_TRACE(c.nome);
        ui::testing::DialogScript script;
        Detalhe(341, script, [&](TF_Banco_Detalhe& f) {
            ASSERT_TRUE(QT().Locate(u"ID_TIPO_CODBAR"_s, {rtl::Variant(2)}));
            script.expect(TemCampos).withTitle(u".:: Confirmação ::."_s).answer(c.campos);
            if (c.registro != ui::mrNone)
                script.expect(u"Deseja excluir registro?"_s).answer(c.registro);
            f.bt_ExcluirTpCodBar->click();
            EXPECT_EQ(QB().State(), db::DataSetState::Edit);
        });
        EXPECT_EQ(script.pending(), 0u);
        EXPECT_EQ(erros, QStringList());
        EXPECT_EQ(Tipos(341), c.tiposDepois);
        EXPECT_EQ(Campos(2), c.camposDepois);
    }
}

TEST_F(TipoTest, ExcluirOuCopiarSemTipoAvisa)
{
    ui::testing::DialogScript script;
    Detalhe(1, script, [&](TF_Banco_Detalhe& f) {
        banco->Execute(u"DELETE FROM KORDA_FIN.TIPO_CODBAR WHERE CODIGO_BANCO = 1"_s);
        QT().Close();
        QT().Open();
        script.expect(u"Não foi encontrado nenhum \"Tipo de CodBar\" para ser excluído!"_s)
            .withTitle(u".:: Advertência ::."_s);
        f.bt_ExcluirTpCodBar->click();
        script.expect(u"Não foi encontrado nenhum \"Tipo de CodBar\" para ser copiado!"_s)
            .withTitle(u".:: Advertência ::."_s);
        f.b_copiaTpCodBar->click();
    });
    EXPECT_EQ(script.pending(), 0u);
}

namespace {

// The copy of the current type of bank 341 to `destino`, typed into the
// dialog and confirmed with OK.
void Copia(ui::testing::DialogScript& script, TF_Banco_Detalhe& f, const QString& destino,
           const std::function<void()>& antesDoOk = {})
{
    script.expectForm<TF_Copia_Config_Boleto>([&](TF_Copia_Config_Boleto& c) {
        EXPECT_EQ(F_Copia_Config_Boleto, &c);
        EXPECT_EQ(c.lblBancoOrigem->text(), u"341 - ITAÚ UNIBANCO S.A."_s);
        EXPECT_EQ(c.lblTipoCodBar->text(), u"2 - BOLETO ITAÚ"_s);
        c.edtBancoDestino->setText(destino);
        c.edtBancoDestinoExit(c.edtBancoDestino);
        if (antesDoOk)
            antesDoOk();
        c.B_OK->click();
        return ui::mrNone;
    });
    f.b_copiaTpCodBar->click();
    EXPECT_EQ(F_Copia_Config_Boleto, nullptr);
}

} // namespace

TEST_F(TipoTest, CopiaParaOMesmoBancoCriaSegundoTipoNuncaPadrao)
{
    ui::testing::DialogScript script;
    Detalhe(341, script, [&](TF_Banco_Detalhe& f) {
        ASSERT_TRUE(QT().Locate(u"ID_TIPO_CODBAR"_s, {rtl::Variant(2)}));
        Copia(script, f, u"341"_s);
        EXPECT_EQ(QT().RecordCount(), 3) << "the list is read again";
        EXPECT_EQ(FT("ID_TIPO_CODBAR").AsInteger(), 2) << "on the type copied";
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(erros, QStringList());
    const int novo = Conta(u"SELECT MAX(ID_TIPO_CODBAR) FROM KORDA_FIN.TIPO_CODBAR"_s);
    EXPECT_EQ(Texto(u"SELECT CODIGO_BANCO || '|' || DESCRICAO || '|' || CODIGO_BARRA_PADRAO FROM "
                    u"KORDA_FIN.TIPO_CODBAR WHERE ID_TIPO_CODBAR = "_s +
                    QString::number(novo)),
              u"341|BOLETO ITAÚ|0"_s);
    const QString campos = u"SELECT TIPO || ORDEM || NOME_CAMPO || POSICAO || '/' || TAMANHO || DESCRICAO "
                           u"FROM KORDA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = "_s;
    const QStringList copiados = Linhas(campos + QString::number(novo) + u" ORDER BY TIPO, ORDEM"_s);
    EXPECT_EQ(copiados, Linhas(campos + u"2 ORDER BY TIPO, ORDEM"_s));
    EXPECT_EQ(copiados.size(), 14);
    EXPECT_EQ(Campos(novo), 14);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM KORDA_FIN.CONFIG_BOLETO WHERE ID_TIPO_CODBAR = "_s +
                    QString::number(novo) + u" AND CODIGO_BANCO = 341"_s),
              14);
}

TEST_F(TipoTest, CopiaParaBancoInexistenteNaoCopiaNada)
{
    ui::testing::DialogScript script;
    Detalhe(341, script, [&](TF_Banco_Detalhe& f) {
        ASSERT_TRUE(QT().Locate(u"ID_TIPO_CODBAR"_s, {rtl::Variant(2)}));
        Copia(script, f, u"999"_s, [&] {
            script.expect(u"Banco Destino informado (999) não encontrado !\rInforme um Banco válido!"_s)
                .withTitle(u".:: Advertência ::."_s);
        });
    });
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Conta(u"SELECT COUNT(*) FROM KORDA_FIN.TIPO_CODBAR"_s), 5);
}

TEST_F(TipoTest, CopiaQueFalhaDesfazTudo)
{
    // Without its field rows' sequence the copy fails after the type's insert.
    banco->Execute(u"DELETE FROM KORDA_SEQUENCES WHERE NAME LIKE '%SQ_CONFIG_BOLETO'"_s);
    ui::testing::DialogScript script;
    Detalhe(341, script, [&](TF_Banco_Detalhe& f) {
        ASSERT_TRUE(QT().Locate(u"ID_TIPO_CODBAR"_s, {rtl::Variant(2)}));
        Copia(script, f, u"1"_s, [&] { script.next().withTitle(u".:: Advertência ::."_s); });
    });
    EXPECT_EQ(script.pending(), 0u);
    ASSERT_EQ(script.texts().size(), 1);
    EXPECT_TRUE(script.texts()[0].startsWith(u"Problemas ao Copiar Tipo. Processo Cancelado!\r\r"_s))
        << script.texts()[0].toStdString();
    EXPECT_GT(script.texts()[0].size(), 50);
    EXPECT_EQ(Tipos(1), 1) << "the type inserted before the failure is rolled back";
    EXPECT_FALSE(DataModule_Library->Database1.InTransaction());
}
