/*
 * Checks how the TF_eDoc_Nativo window is created, configured and opened. Creation reads the
 * component's settings file, fills its gaps and loads the printers; gerenciarNFe then looks up the
 * note and shows the window, which a DialogScript inspects and closes. Settings and printers must
 * therefore be prepared before Tela or CriaTelaEdoc is called. The results are read from the
 * window's fields, the settings files, the database and the calls recorded by the fake service.
 */
#include "NativoFixture.h"

#include "platform/rtl/ConvertError.h"
#include "platform/ui/Controls.h"
#include "platform/ui/PageControl.h"

#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>

namespace {

using Script = ui::testing::DialogScript;

// A missing key and an empty value both come back as an empty string. The settings object lives
// for this one read.
QString LerIni(const QString& arquivo, const QString& chave)
{
    return QSettings(arquivo, QSettings::IniFormat).value(chave).toString();
}

TEST_F(NativoTest, FabricaDaEsteGerenciadorAoMensageiroQueNaoEhMEGravaONfeConfig)
{
    const std::shared_ptr<IImplementsEdoc> tela = CriaTelaEdoc(0, 1);
    auto* nativo = dynamic_cast<TF_eDoc_Nativo*>(tela.get());
    ASSERT_NE(nativo, nullptr);
    // F_eDoc_Nativo does not own the window; locking it must give the very object the factory
    // returned.
    EXPECT_EQ(F_eDoc_Nativo.lock(), tela);
    // The settings file now exists, so the factory configured the component
    // with the company's state.
    const QString arquivo = ArquivoConfiguracaoComponente(edoc::DocumentKind::Nfe);
    EXPECT_EQ(LerIni(arquivo, QStringLiteral("NFe/IntervaloConsulta")), u"5000");
    EXPECT_EQ(LerIni(arquivo, QStringLiteral("NFe/NumeroTentativas")), u"2");
    EXPECT_EQ(nativo->spdNFe().uf, u"PR");
    EXPECT_EQ(nativo->FIntervaloConsultaSefaz, 5000);
    EXPECT_EQ(nativo->FNumeroTentativas, 2);
}

// The file starts with one value set, one empty and a state other than the company's. An empty
// value counts as missing and gets the default 2, while 7000 and SC stay.
TEST_F(NativoTest, NfeConfigGuardaOQueTemECompletaOQueFalta)
{
    const QString arquivo = ArquivoConfiguracaoComponente(edoc::DocumentKind::Nfe);
    {
        // The inner block ends the settings object, which writes its values to the file before the
        // window reads them.
        QSettings ini(arquivo, QSettings::IniFormat);
        ini.setValue(QStringLiteral("NFe/IntervaloConsulta"), QStringLiteral("7000"));
        ini.setValue(QStringLiteral("NFe/NumeroTentativas"), QString());
        ini.setValue(QStringLiteral("Componente/UF"), QStringLiteral("SC"));
    }
    auto f = Tela();
    EXPECT_EQ(f->FIntervaloConsultaSefaz, 7000);
    EXPECT_EQ(f->FNumeroTentativas, 2);
    EXPECT_EQ(LerIni(arquivo, QStringLiteral("NFe/IntervaloConsulta")), u"7000");
    EXPECT_EQ(LerIni(arquivo, QStringLiteral("NFe/NumeroTentativas")), u"2");
    EXPECT_EQ(LerIni(arquivo, QStringLiteral("Componente/UF")), u"SC");
    f.reset();

    // A text that is no number is not treated like a missing one: creating the window fails
    // instead of falling back to 2.
    QSettings(arquivo, QSettings::IniFormat)
        .setValue(QStringLiteral("NFe/NumeroTentativas"), QStringLiteral("x2"));
    EXPECT_THROW(Tela(), rtl::EConvertError);
}

TEST_F(NativoTest, NFeAbreComAbasListasModosEStatusDosComponentesSemTocarOServico)
{
    Nota(10, QStringLiteral("A"), 123);
    Script script;
    auto f = Tela();
    // The callback runs while gerenciarNFe has the window open, and its result closes it.
    // Visibility can only be checked there, not after the call.
    script.expectForm<TF_eDoc_Nativo>([&](TF_eDoc_Nativo& t) {
        EXPECT_TRUE(t.PageControl1->isTabVisible(QStringLiteral("TabSheetNFe")));
        for (const char* aba : {"TabSheetCTe", "TabSheetNFSe", "TabSheetRomaneio", "TabSheetOrdemCompra",
                                "TabSheetViagem", "TabSheetMDFe", "TabSheetDFe"})
            EXPECT_FALSE(t.PageControl1->isTabVisible(QString::fromUtf8(aba))) << aba;
        EXPECT_FALSE(ui::isShown(t.Panel4));
        EXPECT_TRUE(ui::isShown(t.Panel1));
        QStringList modos;
        for (int i = 0; i < t.comboModo->count(); ++i)
            modos << t.comboModo->itemText(i);
        EXPECT_EQ(modos,
                  (QStringList{QStringLiteral("Normal"), QStringLiteral("SVC-RS"), QStringLiteral("EPEC")}));
        EXPECT_EQ(t.comboModo->currentIndex(), 0);
        EXPECT_EQ(t.LblScanTitulo->text(), u"Situação SVC-RS");
        EXPECT_EQ(t.lblSefaz->text(), u"Serviço em operação");
        EXPECT_EQ(t.lblScan->text(), u"Status do serviço não consultado - SEFAZ em Operação");
        EXPECT_EQ(t.lblAmbiente->text(), u"Homologação");
        EXPECT_FALSE(ui::isShown(t.GroupBoxMotivoContingencia));
        EXPECT_EQ(t.ComboBoxMotivoContingencia->count(), 2);
        EXPECT_EQ(t.lblInfoCertificado->text(), u"Faltam 49 Dia(s) para vencer o Certificado Digital!");
        // The send, e-mail, export and print are this manager's own.
        EXPECT_TRUE(t.btnEnvia->isEnabled());
        EXPECT_TRUE(t.btnReenvia->isEnabled());
        EXPECT_TRUE(t.btnExporta->isEnabled());
        EXPECT_TRUE(t.btnImprime->isEnabled());
        // No document-manager login was needed or made.
        EXPECT_TRUE(t.nucleo().ServerURL().isEmpty());
        return ui::mrOk;
    });
    const TNFe r = f->gerenciarNFe(10);
    EXPECT_EQ(r.id_nota, 10);
    EXPECT_EQ(r.situacao, u"A");
    // One status query, to the normal service. The contingency service is not asked, which agrees
    // with the label that calls its status not consulted.
    EXPECT_EQ(sefaz.statusModes(fakes::FakeSefaz::NfeStatus), QStringList{QStringLiteral("NORMAL")});
    EXPECT_TRUE(script.texts().isEmpty()) << script.texts().join(u" | ").toStdString();
}

// An unknown id gives a warning and an empty result with id 0. No pending entry means the warning
// did appear.
TEST_F(NativoTest, NFeInexistenteAvisaUmaVezENaoAbre)
{
    Script script;
    script.expect(QStringLiteral("Não foi encontrado nenhum documento eletrônico a ser gerenciado"))
        .ofType(ui::mtWarning);
    auto f = Tela();
    const TNFe r = f->gerenciarNFe(999);
    EXPECT_EQ(r.id_nota, 0);
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(NativoTest, ImpressorasDoSistemaComEntradaVaziaEAUltimaIgualEscolhida)
{
    shell.setPrinters({QStringLiteral("Laser"), QStringLiteral("Expedição"), QStringLiteral("Laser")});
    {
        QSettings ini(QDir(shell.tempFolder()).filePath(QStringLiteral("eDOC.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("NFe/Printer"), QStringLiteral("Laser"));
    }
    auto f = Tela();
    QStringList itens;
    for (int i = 0; i < f->cmbImpressoras->count(); ++i)
        itens << f->cmbImpressoras->itemText(i);
    // Repeated names are kept and an empty entry is added at the end. Laser stands at 0 and 2, and
    // the saved choice selects the later one.
    EXPECT_EQ(itens, (QStringList{QStringLiteral("Laser"), QStringLiteral("Expedição"),
                                  QStringLiteral("Laser"), QString()}));
    EXPECT_EQ(f->cmbImpressoras->currentIndex(), 2);
    EXPECT_EQ(f->FNomeImpressora, u"Laser");

    f->cmbImpressoras->setCurrentIndex(1);
    // The handler is called by hand, as setting the index does not stand for a user closing the
    // list. It updates both the field and eDOC.ini.
    f->cmbImpressorasCloseUp(f->cmbImpressoras);
    EXPECT_EQ(f->FNomeImpressora, u"Expedição");
    EXPECT_EQ(
        LerIni(QDir(shell.tempFolder()).filePath(QStringLiteral("eDOC.ini")), QStringLiteral("NFe/Printer")),
        u"Expedição");

    shell.setPrinters({});
    auto semImpressora = Tela();
    // With no printers the list stays empty, without even the blank entry.
    EXPECT_EQ(semImpressora->cmbImpressoras->count(), 0);
}

TEST_F(NativoTest, ValidaExceptionComESemDelimitador)
{
    auto f = Tela();
    const QString resposta = QStringLiteral("EXCEPTION|EFoo|bad");
    try {
        f->validaException(resposta);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        // No delimiter is configured yet, so the answer cannot be split: the class name is empty,
        // and the whole answer follows the separating space.
        EXPECT_EQ(QString::fromStdString(e.what()), u" EXCEPTION|EFoo|bad");
    }
    TLoginEdoc login;
    login.host = QStringLiteral("127.0.0.1");
    login.porta = QStringLiteral("1");
    login.grupo = QStringLiteral("G");
    login.usuario = QStringLiteral("u");
    login.senha = QStringLiteral("p");
    login.cnpj = QStringLiteral("12345678000199");
    login.delimitador = QStringLiteral("|");
    // Configuring the transport supplies the delimiter. The same answer now splits into EFoo and
    // bad, and the leading EXCEPTION mark is dropped.
    f->nucleo().transporte().configure(login);
    try {
        f->validaException(resposta);
        ADD_FAILURE() << "no exception";
    } catch (const std::exception& e) {
        EXPECT_EQ(QString::fromStdString(e.what()), u"EFoo bad");
    }
    EXPECT_NO_THROW(f->validaException(QStringLiteral("OK|tudo certo")));
}

// A user without printing preferences gets a row started at each load (two
// as the window shows: its key drawn from the sequence), never stored.
TEST_F(NativoTest, PreferenciasSemLinhaIniciamUmaLinhaQueNaoSeGrava)
{
    Nota(10, QStringLiteral("A"), 123);
    Script script;
    auto f = Tela();
    script.expectForm<TF_eDoc_Nativo>([](TF_eDoc_Nativo&) { return ui::mrOk; });
    f->gerenciarNFe(10);
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(Valor(QStringLiteral("SELECT COUNT(*) FROM KORDA.USUARIO_PREFERENCIAS")), u"0");
    // The two loads took 1 and 2 from the sequence, so the next value is 3. The query itself uses
    // up a value and can be made only once.
    EXPECT_EQ(Valor(QStringLiteral("SELECT KORDA.SQ_USUARIO_PREFERENCIAS.NEXTVAL FROM DUAL")), u"3");
}

} // namespace
