// The checks of the mapping form's save: before anything is written
// (checks 1 to 11 and the key already saved) and the mapping rows' "Para"
// columns, checked first inside the transaction.

#include "module/framework/Excecao.h"
#include "module/framework/U_RotinasGlobais.h"
#include "module/framework/U_RotinasGlobais_Fiscal.h"
#include "module/framework/U_Utilitarios.h"
#include "module/xml_import/U_DeParaGrava.h"
#include "module/xml_import/U_DeParaMotor.h"
#include "module/xml_import/U_DeParaSQL.h"
#include "platform/db/Query.h"
#include "platform/rtl/Abort.h"
#include "platform/rtl/Conversions.h"
#include "platform/rtl/FormatDateTime.h"
#include "platform/rtl/ParseDateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/xml/Node.h"

#include <cmath>

namespace {

// Each check either lets the save go on or ends it, by a message box and an abort or by throwing
// Excecao. VerificaAntesDeGravar runs its checks in a fixed order: category, dates, the linked
// data when the rules ask for it, the content of the access key and last whether that key is
// already stored. The checks read the form's fields, its in-memory grids and the database, and the
// first one that fails hides the ones after it. VerificaCamposPara is a separate entry that walks
// RxMemoryData line by line or column by column, depending on the rules.
const QString kInformacao = QStringLiteral(".:: Informação ::.");

// Does not return, so the code after a failed `if` needs no else: it is reached only when the
// check held.
[[noreturn]] void RecusaInformando(const QString& texto, unsigned icone = ui::MB_ICONINFORMATION)
{
    ui::MessageBox(texto, kInformacao, icone);
    rtl::Abort();
}

// Counterpart of RecusaInformando for check 11: an error dialog instead of the information box,
// and again no return to the caller.
[[noreturn]] void RecusaErro(const QString& texto)
{
    ui::MessageDlg(texto, ui::mtError, ui::mbOK);
    rtl::Abort();
}

// Takes the day from the database, so a wrong clock on the workstation cannot let a future date
// through. The result is a whole day number that can be compared directly with other floored
// dates.
double DataServidor()
{
    return std::floor(PrimeiroValor(QStringLiteral("SELECT TRUNC(SYSDATE) FROM DUAL")).toFloat());
}

// Returns false for blank or unreadable text and then leaves `data` as the caller set it, so
// callers give it a start value. An empty date mask such as "  /  /    " trims to "/  /" and
// counts as blank. On success the time is dropped: 45000.75 becomes 45000.
bool TemData(const QString& texto, double& data)
{
    rtl::TDateTime d = 0;
    const QString t = texto.trimmed();
    if (t.isEmpty() || t == u"/  /" || !rtl::TryStrToDate(t, d))
        return false;
    data = std::floor(d);
    return true;
}

const QString kReferenciados = QStringLiteral("\"Documentos Referenciados\"");

} // namespace

// Gives one "year/number" text per purchase order, in the dataset's current order: year 2024.0 and
// number " 153 " become "2024/153". An empty dataset gives an empty list.
QStringList TDeParaMotor::LinhasOrdemCompra() const
{
    QStringList linhas;
    // The cast is needed because walking the rows moves the dataset's cursor, which a const method
    // could not do otherwise. No row is edited, but the cursor ends behind the last one.
    db::MemDataset& t = const_cast<db::MemDataset&>(RxMemoryOrdemCompra);
    for (t.First(); !t.Eof(); t.Next())
        linhas << QString::number(std::llround(t.FieldByName(QStringLiteral("ANO_ORDEM_COMPRA")).AsFloat())) +
                      u'/' + t.FieldByName(QStringLiteral("NUMERO_ORDEM_COMPRA")).AsString().trimmed();
    return linhas;
}

// Returning normally means that every check passed. The order matters: DataEntrada must be known
// to be filled before it is turned into a day number, and the key's content is checked before the
// key is searched for.
void TDeParaMotor::VerificaAntesDeGravar()
{
    const QString prefixo = PrefixoAvisos();
    // 1
    if (CategoriaEdit() != 0)
        SetSeqCategoriaEntrada(CategoriaEdit());
    // 2 to 4: the server's date decides what "today" is.
    if (DataEntrada.isNull())
        RecusaInformando(prefixo + QStringLiteral("Operação não realizada! Data Entrada deve ser informada"));
    // Read once, so both date checks compare with the same day even if midnight passes between
    // them.
    const double hoje = DataServidor();
    // Without the floor, an entry dated today at 14:30 would be greater than today's whole day
    // number and be refused.
    const double entrada = std::floor(DataEntrada.toDateTime());
    if (entrada > hoje)
        RecusaInformando(prefixo +
                         QStringLiteral("Operação não realizada! Data Entrada não pode ser superior a "
                                        "data atual."));
    // Stays 0 when the text holds no date, but the `||` then refuses before the comparison. A
    // missing date and a future date therefore share one message.
    double emissao = 0;
    if (!TemData(DataEmissaoEdit, emissao) || emissao > hoje)
        RecusaInformando(prefixo +
                         QStringLiteral("Operação não realizada! Data Emissão não pode ser superior a "
                                        "data atual ou Data Emissão não informada."));
    // 5
    if (CategoriaEdit() == 0)
        RecusaInformando(prefixo +
                         QStringLiteral("Operação não realizada! Categoria de Entrada deve ser informada."));
    // Checks 6 to 11 depend on this rule. The floored entry date is handed over so that the
    // contract check compares whole days too.
    if (m_regras.VerificaVinculosAntesDeGravar)
        VerificaVinculosAntesDeGravar(entrada);
    // Every layout's key is checked against its document: a wrong check
    // digit would otherwise be stored as the invoice's key.
    ConfereChaveDocumento();
    VerificaChaveJaGravada();
}

// Gives " - " only when GravacaoComAvisos and PrefixoDocumento are both on; with either one off
// the message starts with its own text.
QString TDeParaMotor::PrefixoAvisos() const
{
    return m_regras.GravacaoComAvisos ? PrefixoCampos() : QString();
}

QString TDeParaMotor::PrefixoCampos() const
{
    return m_regras.PrefixoDocumento ? QStringLiteral(" - ") : QString();
}

// Checks 6 to 11, stopping at the first that fails. `entrada` must be a whole day number, because
// it is compared with a floored due date.
void TDeParaMotor::VerificaVinculosAntesDeGravar(double entrada)
{
    // 6
    if (tela.gbOrdemCompra && RxMemoryOrdemCompra.IsEmpty() &&
        PrimeiroValor(QStringLiteral("SELECT OBRIGATORIO_ORDEM_COMPRA FROM KORDA_MAT.CATEGORIA_NOTA_ENTRADA\n"
                                     " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA_ENTRADA"),
                      {{"CATEGORIA_ENTRADA", CategoriaEdit()}})
                .toInt() == 1)
        RecusaInformando(
            QStringLiteral("Operação não realizada! Ordem de Compra deve ser preenchida, pois na Categoria "
                           "Informada é Obrigatório."));
    // 7
    if (contrato_despesa == 1) {
        // Blank or non-numeric text falls back to 0, so it is refused just like a typed zero.
        if (rtl::StrToIntDef(this->contrato.edtContrato.trimmed(), 0) == 0)
            RecusaInformando(
                QStringLiteral("Operação não realizada! Contrato de Despesa deve ser preenchido, pois na "
                               "Categoria Informada é Obrigatório."));
        // An empty due date skips this check. The same day is accepted: with entry day 45010, a
        // due day of 45010 passes and 45009 is refused.
        if (!this->contrato.edtDataVencimento.isNull() &&
            std::floor(this->contrato.edtDataVencimento.toDateTime()) < entrada)
            RecusaInformando(
                QStringLiteral("Operação não realizada! A data de entrada da nota não pode ser maior que a "
                               "data de vencimento da parcela do título do contrato"));
    }
    // 8, 9
    if (ordem_compra_animais == 1 && RxMemoryOcAnimais.IsEmpty())
        RecusaInformando(
            QStringLiteral("Operação não realizada! Uma Ordem de Compra de Animais deve ser informada, pois "
                           "na Categoria Informada é Obrigatório."));
    if (solicita_boletim_ocorrencia == 1 && RxMemoryBO.IsEmpty())
        RecusaInformando(
            QStringLiteral("Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na "
                           "Categoria Informada é Obrigatório."));
    // 10: every title, not only the one the grid stands on.
    bool outroFornecedor = false;
    // The walk only collects a flag, so the user is asked once however many titles differ. With no
    // titles the flag stays false and nothing is asked.
    for (RxMTitulos.First(); !RxMTitulos.Eof(); RxMTitulos.Next())
        if (RxMTitulos.FieldByName(QStringLiteral("Fornecedor")).AsFloat() != codFornecNf)
            outroFornecedor = true;
    if (outroFornecedor) {
        const QString pergunta = QStringLiteral(
            "O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de "
            "Entrada.\rDeseja realmente importar a nota, sendo o fornecedor do título diferente "
            "do fornecedor da nota?");
        // Anything but an explicit Yes counts as a refusal, including closing the dialog.
        if (ui::MessageDlg(pergunta, ui::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
            RecusaInformando(QStringLiteral("Operação não realizada!"));
    }
    // 11
    if (EhCTe())
        for (RxMemoryDocRelacionados.First(); !RxMemoryDocRelacionados.Eof();
             RxMemoryDocRelacionados.Next()) {
            // Every referenced document must be found and have the right status; the first that
            // fails ends the save.
            const QString chave =
                RxMemoryDocRelacionados.FieldByName(QStringLiteral("chaveacesso")).AsString();
            const auto q =
                AbreSQL(SQLBuscaNotaEntradaSaida(), {{"CODIGO_EMPRESA", CodigoEmpresa}, {"CHAVE", chave}});
            // Common end of the three refusals below, so each of them names the key of the
            // document at fault.
            const QString rodape = QStringLiteral("!\rChave de acesso: ") + chave + u'\r';
            if (q->IsEmpty())
                RecusaErro(
                    QStringLiteral("Atenção! Não foi encontrada a Nota de Entrada ou Saída correspondente a "
                                   "Nota informada em ") +
                    kReferenciados + rodape + QStringLiteral("É necessário lança-la primeiro."));
            // Only the first letter counts, in upper case, so "Entrada" and "e" both become "E".
            // The status is only trimmed, so its case must match exactly.
            const QString tipo = q->FieldByName(QStringLiteral("TIPO_DOC")).AsString().left(1).toUpper();
            const QString situacao = q->FieldByName(QStringLiteral("SITUACAO")).AsString().trimmed();
            // The two document types have different status letters: an "E" must stand at "F", an
            // "S" at "I". The tests cannot be merged into one.
            if (tipo == u"E" && situacao != u"F")
                RecusaErro(QStringLiteral("Atenção! A Nota de Entrada correspondente a Nota informada em ") +
                           kReferenciados + QStringLiteral(" não está \"FECHADA\"") + rodape +
                           QStringLiteral("É necessário fechar essa nota primeiro."));
            if (tipo == u"S" && situacao != u"I")
                RecusaErro(QStringLiteral("Atenção! A Nota de Saida correspondente a Nota informada em ") +
                           kReferenciados + QStringLiteral(" não está \"AUTORIZADA\"") + rodape +
                           QStringLiteral("É necessário verificar a situação da nota primeiro."));
        }
}

// Searches by company and key together, so the same key under another company is no duplicate
// here. A row found ends the save through Excecao, not through a message box and abort.
void TDeParaMotor::VerificaChaveJaGravada()
{
    // The document saved once (by this form or another import) is not saved
    // again: the refusal of the intake list, before anything is written.
    const auto existente =
        AbreSQL(QStringLiteral("SELECT NOTA_ENTRADA, DATA_ENTRADA FROM KORDA_MAT.NOTA_ENTRADA\n"
                               " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA AND CHAVE_ACESSO_NFE = "
                               ":CHAVE_ACESSO"),
                {{"CODIGO_EMPRESA", CodigoEmpresa},
                 {"CHAVE_ACESSO", QString(ChaveAcessoNFe).remove(QStringLiteral("NFe"))}});
    // The message shows the number and entry date of the first row found, so the user can look up
    // the note already saved.
    if (!existente->IsEmpty())
        throw Excecao(
            QStringLiteral("Uma nota de entrada com esta chave de acesso já existe cadastrada no "
                           "sistema\r\rDocumento: ") +
            existente->FieldByName(QStringLiteral("NOTA_ENTRADA")).AsString() +
            QStringLiteral("\rData de Entrada: ") +
            rtl::FormatDateTime(QStringLiteral("dd/mm/yyyy"),
                                existente->FieldByName(QStringLiteral("DATA_ENTRADA")).AsDateTime()) +
            QStringLiteral("\rChave de Acesso: ") + QString(ChaveAcessoNFe).remove(QStringLiteral("NFe")));
}

// The key is checked against the document's own fields as the editor checks
// a typed one: a wrong check digit or a part that contradicts the document
// would otherwise be stored as it came.
void TDeParaMotor::ConfereChaveDocumento()
{
    // Drops the "NFe" text from the key, as the duplicate search does, so both work on the same
    // value.
    const QString chave = QString(ChaveAcessoNFe).remove(QStringLiteral("NFe"));
    const xml::Node ide = Informacoes().child("ide");
    const QString cUF = ide.child("cUF").text();
    const QString modelo = ide.child("mod").text();
    // The document's own date comes first and the form's date is the fallback. Within
    // VerificaAntesDeGravar the form's date has already been parsed, so one of the two is
    // available there.
    double emissao = 0;
    if (!TemData(DataEmissao, emissao))
        TemData(DataEmissaoEdit, emissao);
    const QString cnpj = SoNumeros(CNPJEmitente);
    // Parts missing in the document get a fallback. Without cUF the key's own first two digits are
    // used, so a key starting with "35" is compared with 35 and cannot contradict itself there.
    // Without mod the model is 57 for a CT-e and 55 otherwise. The series and number are compared
    // as integers, so "001" counts as 1.
    const QString mensagem =
        ValidaChaveAcesso(chave, cUF.isEmpty() ? chave.left(2).toInt() : cUF.toInt(), cnpj, emissao,
                          modelo.isEmpty() ? (EhCTe() ? 57 : 55) : modelo.toInt(), Serie.trimmed().toInt(),
                          NumeroNota.trimmed().toInt(), cnpj);
    // An empty message means that the key was accepted; any other text is thrown as it stands.
    if (!mensagem.isEmpty())
        throw Excecao(mensagem);
}

void TDeParaMotor::VerificaCamposPara()
{
    // The walks below move the cursor over all lines; without this the bound grid would follow
    // each step. Both ways out of the method must enable the controls again.
    RxMemoryData.DisableControls();
    // Sets the order of the lines and so which one is reported first. The order stays in place
    // after the method ends.
    RxMemoryData.SetIndexFieldNames(QStringLiteral("ProdutoPara;AgruparMaterial"));
    struct Exigido {
        const char* campo;
        const char16_t* nome;
        const char16_t* titulo; // of the second generation's message box
    };
    // The order of the entries is the order of the checks. `nome` completes the sentence: the
    // first entry gives "Existe campo Para do produto que deve ser informado."
    static constexpr Exigido kExigidos[] = {{"ProdutoPara", u"do produto", u"informação"},
                                            {"CfopPara", u"do CFOP", u"Informação"},
                                            {"IcmsPara", u"do ICMS", u"Informação"},
                                            {"IpiPara", u"do IPI", u"Informação"},
                                            {"CofinsPara", u"do Pis/Cofins", u"Informação"}};
    const bool avisos = m_regras.GravacaoComAvisos;
    // Both ways leave by an exception or an abort, so the loops never go on after a refusal. The
    // box title is used only when warnings are on.
    const auto recusa = [this, avisos](const Exigido& e) {
        const QString texto = QStringLiteral("Existe campo Para ") + QString::fromUtf16(e.nome) +
                              QStringLiteral(" que deve ser informado.");
        if (!avisos)
            throw Excecao(texto);
        ui::MessageBox(PrefixoAvisos() + texto, QString::fromUtf16(e.titulo), ui::MB_ICONINFORMATION);
        rtl::Abort();
    };
    try {
        // One column at a time over every line: a missing material is told
        // before a missing code of an earlier line.
        if (m_regras.CamposParaPorColuna)
            for (const Exigido& e : kExigidos)
                for (RxMemoryData.First(); !RxMemoryData.Eof(); RxMemoryData.Next())
                    if (!LinhaMarcada(Campo("AgruparMaterial")) &&
                        Campo(e.campo).AsString().trimmed().isEmpty())
                        recusa(e);
        for (RxMemoryData.First(); !RxMemoryData.Eof(); RxMemoryData.Next()) {
            if (!LinhaMarcada(Campo("AgruparMaterial")) && !m_regras.CamposParaPorColuna) {
                for (const Exigido& e : kExigidos)
                    if (Campo(e.campo).AsString().trimmed().isEmpty())
                        recusa(e);
                // Called without arguments while the cursor stands on the line, and only after its
                // required columns were found filled.
                validaCFOPOperacao();
                const QString cfop = Campo("CfopPara").AsString().trimmed();
                // Counts characters after trimming: "510" is refused and "5102" passes. It applies
                // only when the rule is on.
                if (m_regras.CFOPParaQuatroDigitos && cfop.size() < 4) {
                    ui::MessageDlg(PrefixoAvisos() + QStringLiteral("O Campo CFOP Para ") + cfop +
                                       QStringLiteral(" não pode ser menor que 4 dígitos."),
                                   ui::mtWarning, ui::mbOK);
                    rtl::Abort();
                }
            }
            // Stands outside the condition above, so it applies to marked lines as well and in
            // both modes.
            if (vRealizaApontamentoRetornoNotaRemessa == 1 && Campo("SequencialNotaSaida").IsNull())
                throw Excecao(QStringLiteral("Existe campo Nota Remessa que deve ser informado."));
        }
    } catch (...) {
        // Restores the grid before the refusal travels on unchanged; otherwise the form would stay
        // frozen after a failed check.
        RxMemoryData.EnableControls();
        throw;
    }
    RxMemoryData.EnableControls();
}
