/*
 * Checks a related-document row as it is posted and fills in what it refers to. The before-post
 * handler chooses its branch by the active page of the detail screen, then checks the
 * apportionment, then the producer invoice fields. A refusal shows a dialog and aborts, so each
 * later step can rely on the earlier ones having passed. The screen object keeps the sequence
 * number found for the related invoice, while m_placeholderPendente carries a row id from the
 * manifest expansion to LimpaDocumentosAposGravar, which has to run after the save.
 */
#include "module/invoice_editor/U_Nota_Entrada_Documentos.h"

#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/invoice_editor/U_Nota_Entrada_Detalhe_Novo.h"
#include "module/invoice_editor/U_Nota_Entrada_Documentos_SQL.h"
#include "module/invoice_editor/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "platform/rtl/Abort.h"
#include "platform/ui/Dialogs.h"

using namespace Qt::StringLiterals;
namespace sql = documentos_sql;

namespace {

// Text made only of blanks counts as empty too, so a field holding two spaces fails the same
// checks as a Null one.
bool vazio(const db::Field& campo)
{
    return campo.IsNull() || campo.AsString().trimmed().isEmpty();
}

// Turns a blank field into a Null parameter, so the outgoing invoice query receives Null for a
// criterion the user left open, not an empty string. Other text is bound trimmed.
rtl::Variant textoOuNulo(const db::Field& campo)
{
    return vazio(campo) ? rtl::Variant() : rtl::Variant(campo.AsString().trimmed());
}

} // namespace

// Does not return: rtl::Abort leaves by a silent exception once the dialog is closed. Callers
// depend on this and carry on after the call without an else or a return.
void TNota_Entrada_Documentos::Recusa(const QString& mensagem, bool erro)
{
    ui::MessageDlg(mensagem, erro ? ui::mtError : ui::mtInformation, ui::mbOK);
    rtl::Abort();
}

// What the row refers to, and whether it may be stored; every refusal
// leaves the row in edit on the detail screen.
void TNota_Entrada_Documentos::q_DocumentosRelacionadosBeforePost(db::Dataset& DataSet)
{
    auto* tela = F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
    const bool nova = DataSet.State() == db::DataSetState::Insert;
    // Forget the placeholder of an earlier post first; otherwise a later ordinary row could lead
    // the cleanup to delete by an outdated id.
    m_placeholderPendente = rtl::Variant();
    Doc("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota("SEQUENCIAL_NOTA_ENTRADA").Value());
    // The detail screen may not exist. The page tests below then all fail, and only the checks
    // that need no screen are run.
    QWidget* pagina = tela ? tela->PaginaAtiva() : nullptr;
    if (tela && pagina == tela->TabCTe && vazio(Doc("ID_CTE")))
        Recusa(u"Operação não permitida! CTe não informado!"_s);
    if (tela && pagina == tela->ts_nota_entrada) {
        VerificaNotaEntrada(nova);
    } else if (tela && pagina == tela->ts_nota_saida) {
        VerificaNotaSaida();
    } else {
        // The producer invoice link decides the type whatever page is active, except on the two
        // invoice pages handled above. Both relation fields are zeroed so that the row points to
        // one document only.
        if (!Doc("ID_NOTA_FISCAL_PRODUTOR").IsNull()) {
            Doc("TIPO").SetAsString(u"R"_s);
            Doc("NOTA_SAIDA_RELACIONADA").SetAsInteger(0);
            Doc("NOTA_ENTRADA_RELACIONADA").SetAsInteger(0);
        } else if (tela && pagina == tela->TabNFP) {
            // Stored without a type the row would be neither listed nor deletable.
            Recusa(u"Operação não permitida! Uma nota fiscal de produtor deve ser informada!"_s);
        }
        // Here the CT-e id is already known to be filled, so a blank type is taken to mean that
        // the document was not found.
        if (tela && pagina == tela->TabCTe && vazio(Doc("TIPO")))
            Recusa(u"Operação não permitida! O CT-e informado não foi localizado!"_s);
    }
    VerificaRateio();
    // Only rows of type NP keep the rural property and the fiscal model; for the others, values
    // left from an earlier choice are wiped before storing.
    if (TipoDocumentos() != u"NP") {
        Doc("NP_ID_PROPRIEDADE_RURAL").Clear();
        Doc("NP_MODELO_DOCUMENTO_FISCAL").Clear();
    } else {
        VerificaNotaProdutor();
    }
}

// Needs the detail screen to exist, which the handler guarantees by testing the page first. For a
// changed row the duplicate check is skipped and the relation fields stay as they were stored;
// only the type is set again.
void TNota_Entrada_Documentos::VerificaNotaEntrada(bool nova)
{
    auto* tela = F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
    if (vazio(Doc("NUMERO_DOCUMENTO")) && tela->nota_entrada_relacionada.isNull())
        Recusa(u"Operação não permitida! Uma nota de entrada deve ser informada!"_s);
    // A sequence number already held by the screen is used as it is; the typed data are looked up
    // only when there is none.
    if (tela->nota_entrada_relacionada.isNull()) {
        const double sequencial = sequencial_nota(TTipo_Nota::tn_Entrada);
        // sequencial_nota has already told the user why it failed, so abort without a second
        // dialog.
        if (sequencial == -1)
            rtl::Abort();
        tela->nota_entrada_relacionada = sequencial;
    }
    if (nova && !verificaNotaRelacionada(tela->nota_entrada_relacionada))
        rtl::Abort();
    Doc("TIPO").SetAsString(u"E"_s);
    if (nova) {
        Doc("NOTA_ENTRADA_RELACIONADA").SetValue(tela->nota_entrada_relacionada);
        Doc("NOTA_SAIDA_RELACIONADA").SetAsInteger(0);
    }
}

// An invoice number takes precedence: with both number and manifest filled, the single invoice is
// related and the manifest is just one of the search values. The manifest is expanded only when
// the number is blank. Unlike the incoming case, the duplicate check and the relation are redone
// for changed rows as well.
void TNota_Entrada_Documentos::VerificaNotaSaida()
{
    auto* tela = F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
    const bool semRomaneio = vazio(Doc("SEQUENCIAL_ROMANEIO"));
    const bool semNumero = vazio(Doc("NUMERO_DOCUMENTO"));
    if (semRomaneio && semNumero)
        Recusa(u"Operação não permitida! Um romaneio ou uma nota de saída deve ser informada!"_s);
    if (semNumero) {
        ExpandeRomaneio(Doc("SEQUENCIAL_ROMANEIO").Value());
        VerificaFreteExclusivo();
        return;
    }
    if (tela->nota_saida_relacionada.isNull()) {
        const double sequencial = sequencial_nota(TTipo_Nota::tn_Saida);
        if (sequencial == -1)
            rtl::Abort();
        tela->nota_saida_relacionada = sequencial;
    }
    if (!verificaNotaRelacionada(tela->nota_saida_relacionada))
        rtl::Abort();
    Doc("TIPO").SetAsString(u"S"_s);
    Doc("NOTA_SAIDA_RELACIONADA").SetValue(tela->nota_saida_relacionada);
    Doc("NOTA_ENTRADA_RELACIONADA").SetAsInteger(0);
    VerificaFreteExclusivo();
}

// One row per free outgoing invoice of the manifest, inside the save's
// transaction; the row being posted stays a placeholder, removed after the save.
void TNota_Entrada_Documentos::ExpandeRomaneio(const rtl::Variant& romaneio)
{
    const rtl::Variant nota = Nota("SEQUENCIAL_NOTA_ENTRADA").Value();
    // The freight setting selects which variant of the query supplies the manifest's free
    // invoices.
    auto notas = sql::Abre(Banco(), sql::NotasRomaneio(Editor.vNF_Frete == 1),
                           {{u"romaneio"_s, romaneio}, {u"sequencial_nota_entrada"_s, nota}});
    if (notas->IsEmpty())
        Recusa(u"Não existem notas disponíveis para o romaneio informado!"_s);
    db::Query insere(&Banco());
    insere.SQL.SetText(sql::InsereNotasRomaneioRef());
    for (; !notas->Eof(); notas->Next()) {
        const db::Field& mestre = notas->FieldByName(u"SEQUENCIAL_ROMANEIO_MESTRE"_s);
        // An invoice is stored under the master manifest only if there is one and the
        // transshipment flag is 1. For example, manifest 50 with master 40 is stored as 40 when
        // the flag is 1, and as 50 when it is 0.
        const bool transbordo =
            !mestre.IsNull() && notas->FieldByName(u"TRANSBORDO_CARGA"_s).AsInteger() == 1;
        insere.ParamByName(u"SEQUENCIAL_NOTA_ENTRADA"_s).SetValue(nota);
        insere.ParamByName(u"NOTA_ENTRADA_RELACIONADA"_s).SetAsInteger(0);
        insere.ParamByName(u"NOTA_SAIDA_RELACIONADA"_s)
            .SetValue(notas->FieldByName(u"SEQUENCIAL_NOTA_SAIDA"_s).Value());
        insere.ParamByName(u"TIPO"_s).SetAsString(u"S"_s);
        insere.ParamByName(u"SEQUENCIAL_ROMANEIO"_s)
            .SetValue(transbordo ? mestre.Value() : notas->FieldByName(u"SEQUENCIAL_ROMANEIO"_s).Value());
        insere.ExecSQL();
    }
    // Recorded only after the loop, so an insert that fails leaves no placeholder marked for
    // deletion.
    m_placeholderPendente = Doc("ID_NOTA_ENTRADA_DOCUMENTOS").Value();
    if (auto* tela = F_Nota_entrada_Detalhe_Documento_Referenciados_Novo)
        tela->FechaAposGravar = true;
}

// Applies only when the freight setting is 1 and the row points to an outgoing invoice; a relation
// of 0 means there is nothing to compare. If the query finds several documents, the message names
// the first.
void TNota_Entrada_Documentos::VerificaFreteExclusivo()
{
    if (Editor.vNF_Frete != 1 || Doc("NOTA_SAIDA_RELACIONADA").AsFloat() == 0)
        return;
    auto outra = sql::Abre(Banco(), sql::FreteReferenciado(),
                           {{u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()},
                            {u"nota_saida_relacionada"_s, Doc("NOTA_SAIDA_RELACIONADA").Value()}});
    if (outra->IsEmpty())
        return;
    const auto texto = [&](const char* campo) {
        return outra->FieldByName(QString::fromUtf8(campo)).AsString();
    };
    Recusa(u"Não é permitido referenciar esta nota de saída neste documento de frete pois ela está sendo "
           u"referenciada no documento "_s +
           texto("ESPECIE") + u"-"_s + texto("NOTA_ENTRADA") + u"-"_s + texto("SERIE") + u" do dia "_s +
           texto("DATA_ENTRADA") + u"!"_s);
}

// With manual apportionment a zero value is refused here, before validaValorRateioDocRel examines
// the amount.
void TNota_Entrada_Documentos::VerificaRateio()
{
    if (!RateioManual())
        return;
    if (Doc("VALOR_RATEIO").AsFloat() == 0)
        Recusa(
            u"Atenção! Quando a opção Rateio Manual estiver selecionada para os documentos referenciados é "
            u"obrigatório preencher o Valor de Rateio!"_s,
            true);
    validaValorRateioDocRel();
}

void TNota_Entrada_Documentos::VerificaNotaProdutor()
{
    if (!sql::Existe(Banco(), sql::PropriedadeDoPecuarista(),
                     {{u"codigo_entidade"_s, Doc("CODIGO_ENTIDADE").Value()},
                      {u"id_propriedade_rural"_s, Doc("NP_ID_PROPRIEDADE_RURAL").Value()}})) {
        // Clear the rejected property before refusing: the row stays in edit, and the user must
        // choose again rather than post the same value.
        Doc("NP_ID_PROPRIEDADE_RURAL").Clear();
        Recusa(u"Propriedade Rural inválida para o Pecuarista informado ! "_s);
    }
    // Checked in this order, and the first blank field ends the post. If both SERIE and
    // DATA_EMISSAO are blank, only the series is reported.
    const std::pair<const char*, const char16_t*> obrigatorios[] = {
        {"NP_MODELO_DOCUMENTO_FISCAL", u"O modelo do documento fiscal deve ser informado ! "},
        {"ESPECIE", u"A Espécie deve ser informada ! "},
        {"NUMERO_DOCUMENTO", u"O número do documento fiscal deve ser informado ! "},
        {"SERIE", u"A Série deve ser informada ! "},
        {"CODIGO_ENTIDADE", u"O Pecuarista deve ser informado ! "},
        {"NP_ID_PROPRIEDADE_RURAL", u"A Propriedade Rural deve ser informada ! "},
        {"DATA_EMISSAO", u"A Data de Emissão deve ser informada ! "},
    };
    for (const auto& [campo, mensagem] : obrigatorios)
        if (vazio(Doc(campo)))
            Recusa(QString::fromUtf16(mensagem));
    if (Doc("ESPECIE").AsString() == u"NFe")
        VerificaChaveProdutor();
}

void TNota_Entrada_Documentos::VerificaChaveProdutor()
{
    if (vazio(Doc("CHAVE_ACESSO")))
        Recusa(u"A chave de acesso deve ser informada quando espécie for NFe! "_s);
    auto fiscal = sql::Abre(Banco(), sql::DadosFiscaisPropriedade(),
                            {{u"id_propriedade_rural"_s, Doc("NP_ID_PROPRIEDADE_RURAL").Value()}});
    // With no fiscal row the expected CNPJ is empty, so a key of full length is refused by the
    // comparison below.
    const int orgao = fiscal->IsEmpty() ? 0 : int(fiscal->FieldByName(u"CODIGO_ORGAO_SEFAZ"_s).AsInteger());
    const QString cnpj = fiscal->IsEmpty() ? QString() : fiscal->FieldByName(u"CNPJ"_s).AsString().trimmed();
    const QString chave = Doc("CHAVE_ACESSO").AsString().trimmed();
    // Positions count from zero: the CNPJ follows the two-digit state code and the four-digit year
    // and month, so it takes up the 7th to the 20th character of the key.
    const QString cnpjChave = chave.mid(6, 14);
    if (cnpjChave != cnpj)
        Recusa(
            u"O CNPJ "_s + cnpjChave +
                u" informado na chave de acesso diverge do CNPJ cadastrado na Propriedade rural ou Entidade "_s +
                cnpj + u" !"_s,
            true);
    // The result is the error text, and empty means the key was accepted. toInt gives 0 for a
    // series or number that is not purely numeric, such as "A1".
    const QString erro = ValidaChaveAcesso(chave, orgao, cnpj, Doc("DATA_EMISSAO").AsDateTime(), 55,
                                           Doc("SERIE").AsString().trimmed().toInt(),
                                           Doc("NUMERO_DOCUMENTO").AsString().trimmed().toInt(), QString());
    if (!erro.isEmpty())
        Recusa(erro, true);
}

// Finds the one invoice that matches the typed data and returns its sequence number. Each failure
// shows its own message and returns -1, which callers must test before using the result.
double TNota_Entrada_Documentos::sequencial_nota(TTipo_Nota Tipo)
{
    const bool entrada = Tipo == TTipo_Nota::tn_Entrada;
    const QString cgc = Doc("CODIGO_FORNECEDOR").AsString().trimmed();
    // Without a supplier code the incoming query is built without the partner condition. The cgc
    // value is still passed, since Abre leaves out names the statement does not use.
    auto notas = entrada ? sql::Abre(Banco(), sql::NotasEntradaPorDados(!cgc.isEmpty()),
                                     {{u"numero"_s, Doc("NUMERO_DOCUMENTO").AsString().trimmed()},
                                      {u"serie"_s, Doc("SERIE").Value()},
                                      {u"especie"_s, Doc("ESPECIE").Value()},
                                      {u"cgc"_s, cgc}})
                         : sql::Abre(Banco(), sql::NotasSaidaPorDados(),
                                     {{u"numero"_s, Doc("NUMERO_DOCUMENTO").AsString().trimmed()},
                                      {u"romaneio"_s, textoOuNulo(Doc("SEQUENCIAL_ROMANEIO"))},
                                      {u"serie"_s, textoOuNulo(Doc("SERIE"))},
                                      {u"especie"_s, textoOuNulo(Doc("ESPECIE"))}});
    const QString tipo = entrada ? u"entrada"_s : u"saída"_s;
    const auto falha = [](const QString& mensagem) {
        ui::MessageDlg(mensagem, ui::mtInformation, ui::mbOK);
        return -1.0;
    };
    if (notas->IsEmpty())
        return falha(u"A nota de "_s + tipo +
                     u" informada não foi localizada. Por favor, verifique os dados!"_s);
    if (notas->RecordCount() > 1)
        return falha(
            u"Existe mais de uma nota de "_s + tipo +
            u" cadastrada com os parametros informados. \nPor favor, localize a nota desejada pelo botão "
            u"de pesquisa!"_s);
    // Read by position, so both look-up statements must keep the sequence number as their first
    // column.
    const double sequencial = notas->Fields(0).AsFloat();
    if (entrada && sequencial == Nota("SEQUENCIAL_NOTA_ENTRADA").AsFloat())
        return falha(
            u"Operação não permitida! A Nota Fiscal que está sendo editada não pode ser relacionada a "
            u"ela mesma!"_s);
    // Only the first letter matters: a status beginning with C or R cannot be related.
    const QString situacao = notas->FieldByName(u"SITUACAO"_s).AsString();
    if (situacao.startsWith(u'C') || situacao.startsWith(u'R'))
        return falha(u"Operação não permitida! Nota Fiscal Cancelada ou Denegada!"_s);
    return sequencial;
}

// Returns true when the document is still free. On a duplicate it shows the message itself, so
// callers only abort. The active page decides whether the reference is compared with incoming or
// outgoing relations.
bool TNota_Entrada_Documentos::verificaNotaRelacionada(const rtl::Variant& Referencia)
{
    auto* tela = F_Nota_entrada_Detalhe_Documento_Referenciados_Novo;
    const bool entrada = tela && tela->PaginaAtiva() == tela->ts_nota_entrada;
    // The row being changed relates the document itself: it is left out.
    if (!sql::Existe(Banco(), sql::DocumentoRelacionado(entrada),
                     {{u"sequencial_nota_entrada"_s, Nota("SEQUENCIAL_NOTA_ENTRADA").Value()},
                      {u"referencia"_s, Referencia},
                      {u"id_nota_entrada_documentos"_s, Doc("ID_NOTA_ENTRADA_DOCUMENTOS").Value()}}))
        return true;
    ui::MessageDlg(u"Documento já relacionado!"_s, ui::mtInformation, ui::mbOK);
    return false;
}

void TNota_Entrada_Documentos::LimpaDocumentosAposGravar()
{
    // Take the id and reset the member before deleting, so the same placeholder is not tried again
    // on the next save even if the statement fails. A Null id means no manifest was expanded.
    const rtl::Variant placeholder = m_placeholderPendente;
    m_placeholderPendente = rtl::Variant();
    if (placeholder.isNull())
        return;
    sql::Executa(Banco(), sql::ExcluiPlaceholder(), {{u"id_nota_entrada_documentos"_s, placeholder}});
}
