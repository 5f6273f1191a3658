/*
 * Checks how a document zipped by the authority is unpacked, and how its XML reaches the intake
 * tables, either downloaded in the middle of an import or picked by hand from files. The import
 * tests store a retrieved row, select it, queue the fake authority's reply and press the import
 * button, in that order, because the press itself asks for the reply. The manual ones script the
 * file dialog first and then press the other button. The outcome is read from the tables, from
 * Log(), where refusals are written, and from `errors`, which stays empty unless something ends in
 * the error dialog.
 */
#include "ImportacaoFixture.h"

#include "platform/edoc/DistribuicaoDFe.h"
#include "platform/edoc/Error.h"

#include <QFile>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Read by position: state 35, year and month 2511, the issuer's 14 digits 22222222000122, model
// 55, series 001, number 000012345, then 1, 00001234 and the last digit 5. The CT-e key below has
// the same layout with model 57 and number 000000321.
const QString kChave = u"35251122222222000122550010000123451000012345"_s;
const QString kChaveCte = u"35251122222222000122570010000003211000003217"_s;

// The summary holds nothing but the key, so an import that took it for the document would have no
// issuer or items to work with.
QString Resumo(const QString& chave)
{
    return u"<resNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.01\"><chNFe>"_s + chave +
           u"</chNFe></resNFe>"_s;
}

// The docZip of a Latin-1 NF-e ("Calçado aço São João"), as an authority
// may hand it out.
QString DocZipLatin1()
{
    // The file holds base64 text, so Latin-1 reads it without loss whatever the packed document's
    // encoding. The trim drops a closing line break, so the text can stand inside a reply's
    // element. A failed open is reported by EXPECT_TRUE, since ASSERT_TRUE cannot be used in a
    // function that returns a value.
    QFile f(QStringLiteral(KORDA_HOSTIS_DIR "/doczip-latin1.b64"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromLatin1(f.readAll()).trimmed();
}

} // namespace

// A document is given back in the encoding it declares, or refused: never
// with its bytes replaced.
TEST(DocZip, DecodificaComoDeclaradoOuRecusa)
{
    const QString latin1 = edoc::unpackDocZip(DocZipLatin1());
    EXPECT_TRUE(latin1.contains(u"<xProd>Calçado aço São João</xProd>"_s)) << latin1.toStdString();
    // U+FFFD is what Qt's decoders put where bytes make no sense, for instance when Latin-1
    // accents are read as UTF-8.
    EXPECT_FALSE(latin1.contains(QChar(0xFFFD)));

    // The document declares UTF-8 but carries the Latin-1 byte E7, which in UTF-8 opens a
    // three-byte sequence that "ad" cannot continue. The literal is split after \xE7 because the
    // compiler would otherwise take the "ad" for further hex digits.
    const QByteArray invalido = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc><xProd>Cal\xE7"
                                "ado</xProd>"
                                "</nfeProc>";
    try {
        // The bytes are packed as they are. Going through a QString would encode the text anew and
        // lose the bad byte.
        edoc::unpackDocZip(fakes::FakeSefaz::packDocZipBytes(invalido));
        ADD_FAILURE() << "unpacked";
    } catch (const edoc::Error& e) {
        // The column is counted from 1: the declaration takes 38 characters, <nfeProc> 9, <xProd>
        // 7 and "Cal" 3, which makes 57, so the bad byte is at 58.
        EXPECT_EQ(e.message().toStdString(),
                  "O documento do docZip não pode ser lido: XML mal formado na linha 1, coluna "
                  "58: sequência UTF-8 inválida");
    }
}

TEST(DocZip, DescompactaOQueAAutoridadeCompacta)
{
    // Two hundred roots in a row are no well-formed document, yet the text has to come back
    // unchanged, accents included.
    const QString texto = u"<nfeProc>ação é çedilha</nfeProc>"_s.repeated(200);
    EXPECT_EQ(edoc::unpackDocZip(fakes::FakeSefaz::packDocZip(texto)), texto);
    // The first text is not base64. The second is valid base64, but its bytes are no compressed
    // stream. Both have to end in edoc::Error, so a caller needs one handler for either failure.
    for (const QString& ruim :
         {u"não é base64!"_s, QString::fromLatin1(QByteArray("texto simples").toBase64())})
        EXPECT_THROW(edoc::unpackDocZip(ruim), edoc::Error) << ruim.toStdString();
}

// The full document stands first, a summary after it: the full one is stored
// and the import goes on to the mapping form.
TEST_F(ImportacaoTest, DownloadForcadoGuardaODocumentoCompleto)
{
    // The document is addressed to company 1, the company that imports it.
    const QString cgc = scalar(u"SELECT CGC FROM KORDA_FIS.EMPRESA WHERE CODIGO_EMPRESA = 1"_s);
    const QString nfe = NFeComChave(kChave, cgc);
    // The "N" stores the row as retrieved with its XML not yet downloaded, which is why the press
    // has to ask the authority for it.
    Retorno(1, kChave, u"NFE"_s, u"N"_s);
    Seleciona({kChave});
    // Each entry gives the schema, the NSU and the text. The summary comes last and has the higher
    // NSU, so code that kept the last entry, or the newest, would store the summary.
    sefaz.answer(fakes::FakeSefaz::NfeDistribution,
                 fakes::FakeSefaz::Answer::raw(fakes::FakeSefaz::distributionReply(
                     true, 138, u"Documento localizado"_s,
                     {{u"procNFe_v4.00.xsd"_s, u"000000000000101"_s, nfe},
                      {u"resNFe_v1.01.xsd"_s, u"000000000000102"_s, Resumo(kChave)}})));
    const QString visto = GeraAteOFormulario();
    // The press first queries the document's status and then asks for the download, so the
    // distribution request is at index 1. The assertion stops the test before that index is used
    // if no download was asked for.
    ASSERT_EQ(sefaz.count(fakes::FakeSefaz::NfeDistribution), 1);
    const auto& pedido = sefaz.requests()[1];
    EXPECT_EQ(pedido.field(u"chave"_s), kChave);
    // The state sent is that of the company asking, as the authority's numeric code, and it is
    // read from the same tables the program uses.
    EXPECT_EQ(pedido.field(u"cUFAutor"_s),
              scalar(u"SELECT E.CODIGO_ORGAO_SEFAZ FROM KORDA_MAT.ESTADO E, "
                     u"KORDA_FIS.EMPRESA F WHERE F.UF = E.UF AND F.CODIGO_EMPRESA = 1"_s));
    // The company's number may be stored with its punctuation, while the request carries digits
    // alone.
    EXPECT_EQ(pedido.field(u"cnpj"_s), QString(cgc).remove(u'.').remove(u'/').remove(u'-'));
    EXPECT_EQ(scalar(u"SELECT ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE WHERE CHAVE = '"_s + kChave + u"'"_s),
              nfe);
    // The id and the type are joined, "1" and "NFE": the stored document belongs to the retrieved
    // row and keeps its type.
    EXPECT_EQ(scalar(u"SELECT ID_MDECONSULTARETORNO || TIPO_CONSULTA FROM KORDA_FIS.MDE_XMLNFE"_s),
              u"1NFE"_s);
    // The download also has to settle the retrieved row: its three flags turn to S and the text
    // says where the download came from.
    EXPECT_EQ(scalar(u"SELECT CIENCIAOPERACAO_CONFIRMADA || XML_DOWNLOAD || XML_EXPORTADO || '/' || "
                     u"WEBSERVICE_RETORNO FROM KORDA_FIS.MDE_CONSULTARETORNO"_s),
              u"SSS/Download NFe gerado a partir da importação"_s);
    EXPECT_EQ(visto, nfe);
    EXPECT_EQ(errors, QStringList());
}

// A Latin-1 document handed out by the authority is stored as it reads, its
// accents kept, and the import goes on with it.
TEST_F(ImportacaoTest, DownloadForcadoDeDocumentoLatin1GuardaOsAcentos)
{
    Retorno(1, kChave, u"NFE"_s, u"N"_s);
    Seleciona({kChave});
    const QString marcador = u"<marcador/>"_s;
    // The reply is built from QString texts, which cannot carry Latin-1 bytes. So a marker is
    // packed into it, and its packed form is then swapped for the ready-made docZip. This relies
    // on packDocZip giving the same output for the same text. If it did not, the replace would
    // change nothing and the comparisons below would fail on the marker.
    QString resposta = fakes::FakeSefaz::distributionReply(
        true, 138, u"Documento localizado"_s, {{u"procNFe_v4.00.xsd"_s, u"000000000000101"_s, marcador}});
    resposta.replace(fakes::FakeSefaz::packDocZip(marcador), DocZipLatin1());
    sefaz.answer(fakes::FakeSefaz::NfeDistribution, fakes::FakeSefaz::Answer::raw(resposta));
    const QString visto = GeraAteOFormulario();
    const QString guardado =
        scalar(u"SELECT ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE WHERE CHAVE = '"_s + kChave + u"'"_s);
    // Equality with unpackDocZip alone would also hold if both sides had lost the accents, hence
    // the check of the literal text that follows. The form then has to receive that same stored
    // text.
    EXPECT_EQ(guardado, edoc::unpackDocZip(DocZipLatin1()));
    EXPECT_TRUE(guardado.contains(u"<xProd>Calçado aço São João</xProd>"_s)) << guardado.toStdString();
    EXPECT_EQ(visto, guardado);
    EXPECT_EQ(errors, QStringList());
}

// When the authority has just a summary to give, the import stops without a form and the XML
// stored earlier is removed, so a later press cannot take it for the document.
TEST_F(ImportacaoTest, SoResumoApagaOXmlGuardadoERecusa)
{
    Retorno(1, kChave, u"NFE"_s, u"N"_s);
    // An old XML is stored on purpose: the count of 0 below shows that it was deleted, and not
    // merely that the summary was left out.
    Xml(1, kChave, u"<incompleto/>"_s);
    Seleciona({kChave});
    sefaz.answer(fakes::FakeSefaz::NfeDistribution,
                 fakes::FakeSefaz::Answer::raw(fakes::FakeSefaz::distributionReply(
                     true, 138, u"Documento localizado"_s,
                     {{u"resNFe_v1.01.xsd"_s, u"000000000000102"_s, Resumo(kChave)}})));
    ui::testing::DialogScript script;
    imp->b_importa_nota->click();
    EXPECT_EQ(script.forms(), QStringList());
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_FIS.MDE_XMLNFE"_s), u"0"_s);
    // Just the end of the log is compared, because the press writes other lines, such as the
    // status query, before the refusal.
    EXPECT_TRUE(
        Log().endsWith(u"Xml completo ainda não disponível, caso a chave não possua um manifesto de ciência "
                       u"execute-o novamente e aguarde até a Sefaz disponibilizar o arquivo completo."_s))
        << Log().toStdString();
    EXPECT_EQ(errors, QStringList());
}

// A CT-e is downloaded by its NSU, where the NF-e download above sends the key. The rest of the
// path is the same: store the XML, settle the row, open the mapping form.
TEST_F(ImportacaoTest, DownloadDoCTePorNSU)
{
    const QString cte = documentos::CTe();
    Retorno(1, kChaveCte, u"CTE"_s, u"N"_s);
    Seleciona({kChaveCte});
    // The false asks for a CT-e reply, where the NF-e tests pass true.
    sefaz.answer(
        fakes::FakeSefaz::CteDistribution,
        fakes::FakeSefaz::Answer::raw(fakes::FakeSefaz::distributionReply(
            false, 138, u"Documento localizado"_s, {{u"procCTe_v4.00.xsd"_s, u"000000000000042"_s, cte}})));
    ui::testing::DialogScript script;
    script.expectForm<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo>(
        [&](TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& f) {
            // The type shown by the form has to be CTE. Cancelling ends the test at the hand-over.
            EXPECT_EQ(f.Motor.nEspecie, u"CTE"_s);
            return ui::mrCancel;
        });
    imp->b_importa_nota->click();
    ASSERT_EQ(sefaz.count(fakes::FakeSefaz::CteDistribution), 1);
    EXPECT_EQ(sefaz.requests()[1].field(u"nsu"_s), u"000000000000042"_s);
    // Unlike the NF-e download, this one leaves WEBSERVICE_RETORNO empty. NVL turns the null into
    // "-", so the expected text shows it.
    EXPECT_EQ(scalar(u"SELECT CIENCIAOPERACAO_CONFIRMADA || XML_DOWNLOAD || XML_EXPORTADO || '/' || "
                     u"NVL(WEBSERVICE_RETORNO, '-') FROM KORDA_FIS.MDE_CONSULTARETORNO"_s),
              u"SSS/-"_s);
    EXPECT_EQ(scalar(u"SELECT ARQUIVO_XML FROM KORDA_FIS.MDE_XMLNFE"_s), cte);
    EXPECT_EQ(errors, QStringList());
}

// Four files are picked in one dialog: a new key, a key already retrieved, an XML of another
// structure, and the first file again. They are handled in order, and a file that is refused does
// not stop those after it.
TEST_F(ImportacaoTest, ImportacaoManualDeArquivos)
{
    QTemporaryDir pasta;
    // The QFile closes when the lambda returns, so the content is on disk before the import reads
    // it. The folder goes away with `pasta`, which therefore has to outlive both presses.
    const auto arquivo = [&](const QString& nome, const QString& texto) {
        QFile f(pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        return f.fileName();
    };
    // The document has no totals block, so its one source of a value is what `cobr` brings. Its
    // protocol names the key but gives no status, and the row is still expected as AUTORIZADA. The
    // stated return type makes a real QString of the concatenation.
    const auto nfe = [](const QString& chave, const QString& cobr) -> QString {
        return u"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe"_s +
               chave +
               u"\" "
               u"versao=\"4.00\"><ide><serie>1</serie><nNF>777</nNF><dhEmi>2025-11-03T10:30:00-03:00</dhEmi>"
               u"</ide><emit><CNPJ>22222222000122</CNPJ><xNome>Fornecedor Teste</xNome></emit>"_s +
               cobr + u"</infNFe></NFe><protNFe><infProt><chNFe>"_s + chave +
               u"</chNFe></infProt></protNFe></nfeProc>"_s;
    };
    const QString k1 = u"35251122222222000122550010000007771000000777"_s;
    const QString k2 = u"35251122222222000122550010000007781000000778"_s;
    const QString comValor = arquivo(u"a.xml"_s, nfe(k1, u"<cobr><fat><vLiq>1234.56</vLiq></fat></cobr>"_s));
    const QString semValor = arquivo(u"b.xml"_s, nfe(k2, QString()));
    const QString estranho = arquivo(u"c.xml"_s, u"<outro><coisa/></outro>"_s);
    Retorno(50, k2, u"NFE"_s, u"N"_s); // retrieved, its XML not yet
    // Both values are set so that a change can be seen: the file for k2 carries no value, so the 9
    // has to survive, while the ignore mark has to go from 1 back to 0.
    exec(u"UPDATE KORDA_FIS.MDE_CONSULTARETORNO SET IGNORAR_IMPORTACAO = 1, VALOR_TOTAL = 9 WHERE "
         u"ID_MDECONSULTARETORNO = 50"_s);

    ui::testing::DialogScript script;
    // The chosen paths are given one to a line. The message that follows belongs to c.xml, the one
    // file that is answered with a dialog and not in the log.
    script.next()
        .ofKind(ui::DialogKind::OpenFile)
        .answer(ui::mrOk, QStringList{comValor, semValor, estranho, comValor}.join(u'\n'));
    script.expect(u"Erro ao encontrar a estrutura do XML."_s);
    imp->btnImportarManual->click();
    EXPECT_EQ(script.pending(), 0u);
    // Four files leave three lines. The last shows that k1 is refused the second time because the
    // same press has already stored it.
    EXPECT_EQ(Log(), u"Importada a chave "_s + k1 + u"com sucesso\nImportada a chave "_s + k2 +
                         u" com retorno DFe com sucesso\nNão é permitido importar a chave "_s + k1 +
                         u" já possui download"_s);
    // The row is read as one text. vLiq 1234.56 shows as 1234,56, and the issue time 10:30-03:00
    // is kept as 10:30 with no shift for the offset. SSSN is the three flags set and the XML not
    // marked invalid. N0M is CHAVE_IMPORTADAMANUAL N, not ignored, and origin M.
    EXPECT_EQ(
        scalar(
            u"SELECT CODIGO_EMPRESA || '/' || NSU || '/' || HANDLE || '/' || TIPO_CONSULTA || '/' || NNF || "
            u"'/' || SITUACAO_NFE || '/' || VALOR_TOTAL || '/' || CNPJ_EMITENTE || '/' || NOME_EMITENTE || "
            u"'/' || CIENCIAOPERACAO_CONFIRMADA || XML_DOWNLOAD || XML_EXPORTADO || ARQUIVO_XML_INVALIDO || "
            u"'/' || WEBSERVICE_RETORNO || '/' || CHAVE_IMPORTADAMANUAL || IGNORAR_IMPORTACAO || ORIGEM_XML "
            u"|| '/' || TO_CHAR(DHEMI, 'DD/MM/YYYY HH24:MI') FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = '"_s +
            k1 + u"'"_s),
        u"1/99999/99999/NFE/777/AUTORIZADA/1234,56/22222222000122/Fornecedor Teste/SSSN/Importaçao "
        u"Manual/N0M/"
        u"03/11/2025 10:30"_s)
        << scalar(
               u"SELECT CODIGO_EMPRESA || '/' || NSU || '/' || HANDLE || '/' || TIPO_CONSULTA || '/' || NNF "
               u"|| "
               u"'/' || SITUACAO_NFE || '/' || VALOR_TOTAL || '/' || CNPJ_EMITENTE || '/' || NOME_EMITENTE "
               u"|| "
               u"'/' || CIENCIAOPERACAO_CONFIRMADA || XML_DOWNLOAD || XML_EXPORTADO || ARQUIVO_XML_INVALIDO "
               u"|| "
               u"'/' || WEBSERVICE_RETORNO || '/' || CHAVE_IMPORTADAMANUAL || IGNORAR_IMPORTACAO || "
               u"ORIGEM_XML "
               u"|| '/' || TO_CHAR(DHEMI, 'DD/MM/YYYY HH24:MI') FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = '"_s +
               k1 + u"'"_s)
               .toStdString();
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_FIS.MDE_CONSULTARETORNO WHERE CHAVE = '"_s + k2 + u"'"_s),
              u"1"_s)
        << "the retrieved row is completed, not doubled";
    // Reads as value 9 kept, download S, origin M and ignore mark 0.
    EXPECT_EQ(scalar(u"SELECT VALOR_TOTAL || '/' || XML_DOWNLOAD || ORIGEM_XML || IGNORAR_IMPORTACAO FROM "
                     u"KORDA_FIS.MDE_CONSULTARETORNO WHERE ID_MDECONSULTARETORNO = 50"_s),
              u"9/SM0"_s);
    // The XML hangs on row 50, the retrieved one, and not on a new row.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_FIS.MDE_XMLNFE WHERE ID_MDECONSULTARETORNO = 50"_s),
              u"1"_s);

    // A key that already has an invoice, of any company.
    exec(
        u"UPDATE KORDA_MAT.NOTA_ENTRADA SET CHAVE_ACESSO_NFE = "
        u"'35251122222222000122550010000007791000000779' "
        u"WHERE SEQUENCIAL_NOTA_ENTRADA = (SELECT MIN(SEQUENCIAL_NOTA_ENTRADA) FROM KORDA_MAT.NOTA_ENTRADA)"_s);
    // Key 779 has no retrieved row and no stored XML, so its refusal can come from nothing but the
    // invoice updated above.
    const QString comNota =
        arquivo(u"d.xml"_s, nfe(u"35251122222222000122550010000007791000000779"_s, QString()));
    script.next().ofKind(ui::DialogKind::OpenFile).answer(ui::mrOk, comNota);
    imp->btnImportarManual->click();
    EXPECT_TRUE(
        Log().endsWith(u"Não é permitido importar a chave 35251122222222000122550010000007791000000779, pois "
                       u"já possui uma nota de entrada"_s))
        << Log().toStdString();
    EXPECT_EQ(errors, QStringList());
}

// A file whose own protocol says cancelled, or names another key than its
// document's, is not listed as authorised: refused in red, nothing stored.
// A docZip that inflates beyond the cap is refused.
TEST_F(ImportacaoTest, AFileWhoseProtocolDoesNotAuthoriseItIsNotListed)
{
    QTemporaryDir pasta;
    const QString chave = u"35251122222222000122550010000007771000000777"_s;
    // The two parameters let each file go wrong in one way, by the status or by the protocol's
    // key. The document's own key and the reason text stay the same.
    const auto arquivo = [&](const QString& nome, const QString& cStat, const QString& chProtocolo) {
        QFile f(pasta.filePath(nome));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            (u"<nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><NFe><infNFe Id=\"NFe"_s +
             chave +
             u"\" versao=\"4.00\"><ide><serie>1</serie><nNF>777</nNF></ide><emit><CNPJ>22222222000122</CNPJ>"
             u"</emit></infNFe></NFe><protNFe><infProt><chNFe>"_s +
             chProtocolo + u"</chNFe><cStat>"_s + cStat +
             u"</cStat><xMotivo>Cancelamento de NF-e homologado</xMotivo></infProt></protNFe></nfeProc>"_s)
                .toUtf8());
        return f.fileName();
    };
    // The first file has status 101 and the right key. The second has status 100, authorised, but
    // its protocol names the key of number 778 while the document's is 777.
    const QString cancelada = arquivo(u"a.xml"_s, u"101"_s, chave);
    const QString outraChave =
        arquivo(u"b.xml"_s, u"100"_s, u"35251122222222000122550010000007781000000778"_s);
    ui::testing::DialogScript script;
    script.next().ofKind(ui::DialogKind::OpenFile).answer(ui::mrOk, cancelada + u'\n' + outraChave);
    imp->btnImportarManual->click();
    EXPECT_EQ(script.pending(), 0u);
    // Both refusals are logged in the order of the files, so the first does not keep the second
    // from being checked.
    EXPECT_EQ(Log(), u"Documento não autorizado na SEFAZ (101 - Cancelamento de NF-e homologado)! Chave de "
                     u"acesso: "_s +
                         chave +
                         u"\nA chave de acesso do protocolo (35251122222222000122550010000007781000000778) "
                         u"difere da chave do documento ("_s +
                         chave + u")."_s);
    // Both keys are looked for, the document's and the protocol's, since storing under either
    // would be wrong.
    EXPECT_EQ(scalar(u"SELECT COUNT(*) FROM KORDA_FIS.MDE_XMLNFE WHERE CHAVE IN ('"_s + chave +
                     u"', '35251122222222000122550010000007781000000778')"_s),
              u"0"_s);
    EXPECT_EQ(errors, QStringList());

    // 12 MB of zeros compress to a few kilobytes.
    const QString bomba = fakes::FakeSefaz::packDocZip(QString(12 * 1024 * 1024, u'0'));
    // The text is 12 * 1024 * 1024 = 12,582,912 characters, above both ten million and 10 * 1024 *
    // 1024 = 10,485,760, so it exceeds the cap however the 10 MB are counted. The limit has to
    // apply to the inflated size, as the packed text is small.
    try {
        edoc::unpackDocZip(bomba);
        ADD_FAILURE() << "unpacked";
    } catch (const edoc::Error& e) {
        EXPECT_EQ(e.message(), u"O conteúdo do docZip excede 10 MB descompactado."_s);
    }
}
