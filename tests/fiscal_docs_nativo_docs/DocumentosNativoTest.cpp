#include "DocumentosNativoFixture.h"

#include "module/collection/boleto_form/U_EdocImpressaoBoleto.h"
#include "module/edoc_manager/prints/U_eDoc_Documentos.h"
#include "module/printing/U_Rel_Nota_Avulsa_Certificado_Sanitario.h"

namespace {

using namespace Qt::StringLiterals;

const QString Baixados = u"Os Títulos a Receber estão baixados! Para reimprimir os boletos precisa ser feito "
                         u"direto no programa de Títulos a Receber."_s;

class DocumentosNativoDocsTest : public DocumentosNativoTest {
protected:
    void Remessa(const QString& tipo, const QString& idPlugBoleto = {})
    {
        exec(u"UPDATE KORDA_FIN.CONTA_CORRENTE SET TIPO_REMESSA = %1, ID_CONTA_PLUGBOLETO = %2"_s.arg(
            tipo.isEmpty() ? u"NULL"_s : u'\'' + tipo + u'\'',
            idPlugBoleto.isEmpty() ? u"NULL"_s : u'\'' + idPlugBoleto + u'\''));
    }
    void LayoutDuplicata(const QString& layout)
    {
        exec(u"UPDATE KORDA.CONFIG_KORDA SET IMPRIME_DUPLICATA = '%1'"_s.arg(layout));
    }
    // Sale 701 (number 11, by bill) and 702 (number 12, by boleto, its only
    // title written off) of load list 77, both authorised and ticked.
    void DuasVendas()
    {
        exec(u"INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (77)"_s);
        Venda(701, 11, u"A"_s, 77, 1);
        Venda(702, 12, u"A"_s, 77, 2);
        Titulo(801, 701, 1);
        Titulo(802, 702, 2, true);
        NaAbaRomaneio({77});
    }
    // The bill report previewed once, with the notes of key lists 8 and 9 then.
    void DuplicataMostrada(QStringList& chave8, QStringList& chave9)
    {
        script.expectForm<TF_Preview>([&](TF_Preview&) {
            chave8 = Chaves(8);
            chave9 = Chaves(9);
            return ui::mrOk;
        });
    }
};

TEST_F(DocumentosNativoDocsTest, RemessaPGSoEnviaOsBoletosAoServico)
{
    Venda(701, 11, u"A"_s, 77, 2);
    Titulo(801, 701, 2);
    NaAbaNFe(701);
    Remessa(u"SM"_s, u"CT-9"_s);
    InsereClausulaIn(7, rtl::Variant(999));
    try {
        Documentos();
    } catch (const std::exception&) {
        // No boleto service is configured here: the batch's own error.
    }
    EXPECT_TRUE(Log().contains(u"Incluindo Boletos no PlugBoleto. Por Favor, Aguarde..."_s));
    // Nothing of the documents' own run: no key list, no preview.
    EXPECT_EQ(Chaves(7), QStringList{u"999"_s});
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.forms().isEmpty());
}

TEST_F(DocumentosNativoDocsTest, DuplicataPadraoEmMinusculasETitulosBaixados)
{
    DuasVendas();
    LayoutDuplicata(u"padrao"_s);
    QStringList chave8, chave9;
    DuplicataMostrada(chave8, chave9);
    script.expect(Baixados).ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(chave8, QStringList{u"701"_s});
    EXPECT_EQ(chave9, QStringList{u"702"_s});
    // Key lists and boleto form cleaned up after the run.
    EXPECT_TRUE(Chaves(7).isEmpty());
    EXPECT_TRUE(Chaves(8).isEmpty());
    EXPECT_TRUE(Chaves(9).isEmpty());
    EXPECT_EQ(F_eDocImpressaoBoleto, nullptr);
}

TEST_F(DocumentosNativoDocsTest, LayoutsDeDuplicataNaoHomologadoOuSemEntrada)
{
    DuasVendas();
    LayoutDuplicata(u"XYZ"_s);
    script
        .expect(u"Layout de Duplicata (XYZ) não homologado para o eDoc! Verifique os parametros de "
                u"configuração do sistema."_s)
        .ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(Chaves(8).isEmpty());
    EXPECT_EQ(F_eDocImpressaoBoleto, nullptr);

    // A named entry the module does not register: its error, and the
    // boletos' step follows.
    LayoutDuplicata(u"EX_EDOC_IMPRESSAO_DUPLICATA_VELARDO"_s);
    script.expect(u"Não foi possível executar a impressão da(s) duplicata(s)!"_s).ofType(ui::mtError);
    script.expect(Baixados).ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
}

TEST_F(DocumentosNativoDocsTest, NotaEmDigitacaoSoPassaEmContingencia)
{
    Venda(701, 12, u"D"_s, 77, 1);
    Titulo(801, 701, 1);
    NaAbaNFe(701);
    LayoutDuplicata(u"PADRAO"_s);
    // The refusal comes before any paper: no bill preview is scripted.
    script
        .expect(u"Não é permitido a impressão dos Documentos da(s) nota(s) 12 pois somente é permitido a "
                u"impressão de Documentos de notas fiscais Autorizadas ou Emitidas em Contingência! "_s)
        .ofType(ui::mtWarning);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_TRUE(script.forms().isEmpty());
    EXPECT_TRUE(Chaves(7).isEmpty());

    // Issued in contingency (FS-DA) and still in typing: its bill prints.
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5 WHERE ID_NOTA_FISCAL = 701"_s);
    NaAbaNFe(701);
    QStringList chave8, chave9;
    DuplicataMostrada(chave8, chave9);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(chave8, QStringList{u"701"_s});
}

TEST_F(DocumentosNativoDocsTest, DevolucaoDeEntradaTemSeusDocumentosComoQualquerNota)
{
    // The web-API manager leaves an entry's return out without the
    // company's switch; here it is invoiced like any other note.
    Venda(701, 11, u"A"_s, 77, 1);
    exec(u"UPDATE KORDA_NFE.NOTA_FISCAL SET ORIGEM = 'DE' WHERE ID_NOTA_FISCAL = 701"_s);
    Titulo(801, 701, 1);
    NaAbaNFe(701);
    LayoutDuplicata(u"PADRAO"_s);
    QStringList chave8, chave9;
    DuplicataMostrada(chave8, chave9);
    Documentos();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(chave8, QStringList{u"701"_s});
}

TEST_F(DocumentosNativoDocsTest, CertificadosUmDialogoPorNotaSelecionada)
{
    DuasVendas();
    QStringList notas;
    for (int i = 0; i < 2; ++i)
        script.expectForm<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(
            [&](TF_Rel_Nota_Avulsa_Certificado_Inspecao& d) {
                EXPECT_EQ(d.windowTitle(), u"Parâmetros de Impressão do Certificado / Guia"_s);
                notas << QString::number(d.Nota.NOTA_SAIDA);
                return ui::mrCancel;
            });
    tela->BtnCertificados->click();
    EXPECT_EQ(script.pending(), 0u);
    EXPECT_EQ(notas, (QStringList{u"11"_s, u"12"_s}));
}

TEST_F(DocumentosNativoDocsTest, TermoDeCompromissoSemDocumentoEComDoisRomaneios)
{
    DuasVendas();
    script
        .expect(u"É necessário parametrizar o documento referente ao Termo de Compromisso nos Parâmetros "
                u"Comerciais aba Faturamento. Verifique!"_s)
        .ofType(ui::mtWarning);
    EXPECT_THROW(tela->btnTermoCompromissoClick(tela->btnTermoCompromisso), rtl::AbortException);
    EXPECT_EQ(script.pending(), 0u);

    // Invoices of two load lists ticked: one parameter, a number a line.
    exec(u"INSERT INTO KORDA_VEN.ROMANEIO (SEQUENCIAL_ROMANEIO) VALUES (78)"_s);
    Venda(703, 13, u"A"_s, 78, 1);
    NaAbaRomaneio({77, 78});
    tela->nucleo().selecionarNFe(TAbaEdoc::Romaneio);
    EXPECT_EQ(RomaneiosTermoCompromisso(banco.get()), u"77\r\n78"_s);
}

} // namespace
