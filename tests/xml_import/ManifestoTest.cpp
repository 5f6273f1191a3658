#include "BancoDemo.h"

#include "module/xml_import/U_HistoricoManifesto.h"
#include "module/xml_import/U_Notas_Destinadas_Mde.h"
#include "platform/rtl/Clock.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataEdit.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/DatasetModel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QToolButton>

namespace {

class ManifestoTest : public BancoDemoTest {
protected:
    QString ChaveNota1()
    {
        return Valor("SELECT CHAVE_ACESSO_NFE FROM KORDA_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = 1");
    }

    static QStringList Coluna(TF_HistoricoManifesto& f, const QString& campo)
    {
        QStringList r;
        for (int i = 0; i < f.view_Historico->model()->rowCount(); ++i)
            r << f.view_Historico->model()->valueAt(i, campo).toString();
        return r;
    }
};

TEST_F(ManifestoTest, TheManifestDialogListsTheEventsInTheirOrder)
{
    const double antes = rtl::Now();
    TF_Notas_Destinadas_Mde f;
    EXPECT_EQ(f.windowTitle(), u"Manifestação do Destinatário"_s);
    QStringList itens;
    for (int i = 0; i < f.ComboBox1->count(); ++i)
        itens << f.ComboBox1->itemText(i);
    EXPECT_EQ(itens, (QStringList{u"Conhecimento da Operação"_s, u"Confirmação da Operação"_s,
                                  u"Desconhecimento da Operação"_s, u"Operação não realizada"_s,
                                  u"Desacordo"_s, u"Cancelamento Desacordo"_s}));
    EXPECT_EQ(f.edFuso->text(), u"-03:00"_s);
    EXPECT_TRUE(f.Memo1->isReadOnly());
    double criado = 0;
    ASSERT_TRUE(rtl::TryStrToDateTime(f.cxDataEvento->text(), criado))
        << f.cxDataEvento->text().toStdString();
    EXPECT_GE(criado, antes - 2.0 / 86400);
    EXPECT_LE(criado, rtl::Now());
    f.Memo1->setPlainText(u" K1 \n\nK2\n"_s);
    EXPECT_EQ(f.Chaves(), (QStringList{u"K1"_s, u"K2"_s}));

    // "Envia" answers OK; "&Cancela" answers Cancel.
    ui::testing::DialogScript script;
    script.expectForm<TF_Notas_Destinadas_Mde>([](TF_Notas_Destinadas_Mde& d) {
        EXPECT_EQ(d.SpeedButton2->text(), u"Envia"_s);
        d.SpeedButton2->click();
        return ui::mrNone;
    });
    EXPECT_EQ(f.ShowModal(), ui::mrOk);
}

TEST_F(ManifestoTest, TheHistoryListsTheKeysEventsNewestFirst)
{
    const QString chave = ChaveNota1();
    ASSERT_FALSE(chave.isEmpty());
    Executa("INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
            "DATA_EVENTO, USUARIO) VALUES (50, :K, 'Z9', SYSDATE - 5, 'OUTRO')",
            {rtl::Variant(chave)});
    ui::testing::DialogScript script;
    script.expectForm<TF_HistoricoManifesto>([&](TF_HistoricoManifesto& f) {
        EXPECT_EQ(f.windowTitle(), u"Histórico de Manifestação do Destinatário"_s);
        EXPECT_FALSE(ui::isShown(f.B_Grava));
        EXPECT_FALSE(ui::isShown(f.B_Novo));
        EXPECT_EQ(Coluna(f, u"DESCR_EVENTO"_s),
                  (QStringList{u"Confirmação da Operação"_s, u"Ciência da Operação"_s, QString()}));
        EXPECT_EQ(Coluna(f, u"EVENTO"_s), (QStringList{u"CO"_s, u"2"_s, u"Z9"_s}));
        // The reply of the current event shows below the list.
        f.Q_Historico.SetRecNo(2);
        EXPECT_EQ(f.DBMemo1->toPlainText(),
                  Valor("SELECT WEBSERVICE_RETORNO FROM KORDA_NFE.HISTORICO_MANIFESTO "
                        "WHERE ID_HISTORICO_MANIFESTO = 2"));
        EXPECT_FALSE(f.DBMemo1->toPlainText().isEmpty());
        return ui::mrCancel;
    });
    AbreHistoricoManifesto(nullptr, chave, false);
    EXPECT_EQ(script.pending(), 0u);

    ui::testing::DialogScript vazio;
    vazio.expectForm<TF_HistoricoManifesto>([](TF_HistoricoManifesto& f) {
        EXPECT_EQ(f.view_Historico->model()->rowCount(), 0);
        return ui::mrCancel;
    });
    AbreHistoricoManifesto(nullptr, u"35000000000000000000000000000000000000000000"_s, false);
}

TEST_F(ManifestoTest, SynchronisingReadsAnEventRecordedMeanwhile)
{
    const QString chave = ChaveNota1();
    ui::testing::DialogScript script;
    script.expectForm<TF_HistoricoManifesto>([&](TF_HistoricoManifesto& f) {
        EXPECT_TRUE(ui::isShown(f.B_Grava));
        EXPECT_EQ(f.B_Grava->text(), u"&Sincronizar"_s);
        EXPECT_EQ(f.sEspecie, u"NFE"_s);
        EXPECT_EQ(f.empresa, u"1"_s);
        EXPECT_EQ(f.view_Historico->model()->rowCount(), 2);
        Executa("INSERT INTO KORDA_NFE.HISTORICO_MANIFESTO (ID_HISTORICO_MANIFESTO, CHAVE_ACESSO, EVENTO, "
                "DATA_EVENTO, USUARIO) VALUES (60, :K, '4', SYSDATE, 'OUTRO')",
                {rtl::Variant(chave)});
        f.B_Grava->click();
        EXPECT_EQ(f.chave, chave);
        EXPECT_EQ(Coluna(f, u"DESCR_EVENTO"_s).value(0), u"Operação não Realizada"_s);
        EXPECT_EQ(Coluna(f, u"USUARIO"_s).value(0), u"OUTRO"_s);
        EXPECT_EQ(f.view_Historico->model()->rowCount(), 3);
        return ui::mrCancel;
    });
    AbreHistoricoManifesto(nullptr, chave, true, u"NFE"_s, u"1"_s);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

} // namespace
