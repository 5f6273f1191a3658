#include "module/payables/U_Modalidade_Pagamento_Bancos.h"

#include "module/payables/U_Titulo_Pagar_Auxiliares.h"

using namespace Qt::StringLiterals;

namespace {

// The sheets of a tab, named with their captions.
QList<std::pair<QString, QString>>
Folhas(std::initializer_list<std::pair<const char16_t*, const char16_t*>> f)
{
    // Each name and caption is read up to its terminating zero, so the arguments have to be
    // ordinary UTF-16 literals. The pairs keep the order in which they are written.
    QList<std::pair<QString, QString>> r;
    for (const auto& [nome, caption] : f)
        r.append({QString::fromUtf16(nome), QString::fromUtf16(caption)});
    return r;
}

// Turns the text and code pairs into the choices of a bank. Only texto and codigo are set here;
// the field effects of a choice are added later by Campos, which finds it by its position in this
// list. Inserting or moving a pair therefore shifts every index used in that bank's Formas
// routine.
QList<TItemModalidade> Itens(std::initializer_list<std::pair<const char16_t*, const char16_t*>> i)
{
    QList<TItemModalidade> r;
    for (const auto& [texto, codigo] : i) {
        TItemModalidade item;
        item.texto = QString::fromUtf16(texto);
        item.codigo = QString::fromUtf16(codigo);
        r.append(item);
    }
    return r;
}

// Builds the common arrangement: one sheet for a set of codes, with the rest left at their
// defaults. nome and documento are passed separately because they can differ: the credit sheets of
// Bradesco CNAB 240 and Itaú use 1 and 1, while their tax and IPVA sheets use 1 and 0. acao stays
// Nenhuma unless the codes need an extra step.
TArranjoModalidade Somente(const QString& codigos, const QString& folha, int nome, int documento,
                           TAcaoArranjo acao = TAcaoArranjo::Nenhuma)
{
    TArranjoModalidade a;
    a.codigos = Codigos(codigos);
    a.folha = folha;
    // The star stands where other arrangements list sheet names one by one, so this entry does not
    // have to change when a sheet is added to the bank.
    a.ocultas = {u"*"_s};
    a.nome = nome;
    a.documento = documento;
    a.acao = acao;
    return a;
}

// Makes the effect that puts a fixed value in a row field. Without a third argument it applies
// under Sempre, so it also touches rows that already exist; use Novo for a mere default. The
// trailing empty braces are exceto, meaning no exceptions.
TCampoModalidade Define(const QString& campo, const QString& valor,
                        TQuandoCampo quando = TQuandoCampo::Sempre)
{
    return {campo, TEfeitoCampo::Define, valor, quando, {}};
}

// Same effect as Define, but limited to TQuandoCampo::Novo, so that choosing a form on a stored
// row does not replace what the row holds.
TCampoModalidade Novo(const QString& campo, const QString& valor)
{
    return Define(campo, valor, TQuandoCampo::Novo);
}

// Limpa and Esvazia below are two distinct effects and cannot be swapped for each other. Both
// carry an empty value, since the effect alone says what to do, and both apply under Sempre.
TCampoModalidade Limpa(const QString& campo)
{
    return {campo, TEfeitoCampo::Limpa, QString(), TQuandoCampo::Sempre, {}};
}

TCampoModalidade Esvazia(const QString& campo)
{
    return {campo, TEfeitoCampo::Esvazia, QString(), TQuandoCampo::Sempre, {}};
}

// Expands a list of field names into one Limpa effect per field, in the same order, all sharing
// the same exceptions. With an empty list of names the result is empty, so it can be added to
// other lists freely.
QList<TCampoModalidade> Limpos(const QStringList& campos, const QStringList& exceto = {})
{
    QList<TCampoModalidade> r;
    for (const QString& c : campos) {
        r.append(Limpa(c));
        // Limpa has no parameter for exceptions, so they are set on the entry just appended. The
        // callers that pass any give the code 16, which is DARF Normal at those banks.
        r.back().exceto = exceto;
    }
    return r;
}

// These two INSS fields are cleared together. Some banks do it in antes for every choice; Itaú,
// Santander and Bradesco CNAB 240 do it in depois, sparing code 16.
const QStringList CamposInss{u"CODIGO_PARAMETRO_PAG_INSS"_s, u"ID_PARAMETRO_PAGAMENTO_INSS"_s};
// Type and id of the taxpayer go as a pair: clearing only one would leave an id without its type,
// or the reverse.
const QStringList CamposContribuinte{u"TIPO_CONTRIBUINTE"_s, u"ID_CONTRIBUINTE"_s};
// Branch, branch digit, account and account digit of the supplier. The bank code is not included,
// so a form that must drop the bank as well has to name it, as the order of payment in FormasBB
// does.
const QStringList CamposConta{u"CODIGO_AGENCIA_FORNECEDOR"_s, u"DIGITO_AGENCIA_FORNECEDOR"_s,
                              u"CONTA_CORRENTE_FORNECEDOR"_s, u"DIGITO_CONTA_FORNECEDOR"_s};
// Narrower than clearing CamposConta: it touches the account and its digit, leaves the branch
// alone, and uses Esvazia rather than Limpa. It serves the administrative credits and cheques of
// Banco do Brasil and Banco Real, and the latter's receipt.
const QList<TCampoModalidade> ContaEsvaziada{Esvazia(u"CONTA_CORRENTE_FORNECEDOR"_s),
                                             Esvazia(u"DIGITO_CONTA_FORNECEDOR"_s)};

// The fields of a choice, by the item's position.
void Campos(TBancoModalidade& b, int item, const QList<TCampoModalidade>& campos)
{
    // Appends rather than replaces, so several calls for one item add up in call order. In
    // FormasBB, item 11 first gets a FINALIDADE_DOC of 98 from the loop and then its two revenue
    // fields. The choices must already be in b.itens, and item has to be a valid index because
    // QList does not grow on access.
    b.itens[item].campos += campos;
}

// What a new row gets on most banks' choices before the item's own fields.
QList<TCampoModalidade> PadraoNovo(const QString& finalidade, bool contribuinte)
{
    // All entries are made with Novo, so a stored row keeps its own values. An item can still
    // override them: at Banco do Brasil a new row starts with FINALIDADE_DOC 20, and choosing
    // Cartão Salário, item 3, then sets 30.
    QList<TCampoModalidade> r{Novo(u"TIPO_PESSOA_FAVORECIDO"_s, u"F"_s)};
    if (contribuinte)
        r.append(Novo(u"TIPO_CONTRIBUINTE"_s, u"2"_s));
    // Added for each bank using this helper, whereas the taxpayer type just above depends on the
    // flag; FormasBB passes false there.
    r.append(Novo(u"FINALIDADE_DOC"_s, finalidade));
    return r;
}

// Captions of the PIX key types, paired by position with ValoresChave: E-mail is the second
// caption and is stored as 02. Sofisa takes just the first four of each list.
const QStringList TiposChave{u"Telefone"_s, u"E-mail"_s, u"CPF/CNPJ"_s, u"Chave Aleatória"_s,
                             u"Dados Bancários"_s};
// Must have as many entries as TiposChave, in the same order. A group that shortens one list has
// to shorten the other equally.
const QStringList ValoresChave{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s};

// The purpose of a PIX payment at Bradesco (CNAB 240) and Sofisa, captions
// as the banks' layouts give them, blanks included.
const QStringList FinalidadesPix{u" Crédito em Conta"_s,
                                 u"Pagamento de Aluguel/Condomínio"_s,
                                 u"Pagamento de Duplicata/Títulos"_s,
                                 u"Pagamento de Dividendos"_s,
                                 u"Pagamento de Mensalidade Escolar"_s,
                                 u"Pagamento de Salários"_s,
                                 u"Pagamento a Fornecedores"_s,
                                 u"Operações de Câmbios/Fundos/Bolsa de Valores"_s,
                                 u"Repasse de Arrecadação/Pagamento de Tributos"_s,
                                 u"Transferência Internacional em Real"_s,
                                 u"DOC para Poupança"_s,
                                 u"DOC para Depósito Judicial"_s,
                                 u"Outros"_s,
                                 u"Pagamento de bolsa auxílio"_s,
                                 u"Remuneração à cooperado"_s,
                                 u"Pagamento de honorários"_s,
                                 u"Pagamento de prebenda (Remuneração a padres e sacerdotes)"_s};
// Position and value part ways after the thirteenth entry: Outros is 13, but the next caption,
// Pagamento de bolsa auxílio, is stored as 16 and the last one as 19. A value therefore can't be
// computed from the index; both lists hold 17 entries and must grow together.
const QStringList ValoresFinalidadePix{u"01"_s, u"02"_s, u"03"_s, u"04"_s, u"05"_s, u"06"_s,
                                       u"07"_s, u"08"_s, u"09"_s, u"10"_s, u"11"_s, u"12"_s,
                                       u"13"_s, u"16"_s, u"17"_s, u"18"_s, u"19"_s};

// Bradesco, layout CNAB 240. Every text but four ends with a tab (three with
// a blank and a tab): it is part of what the row stores.
TBancoModalidade BradescoCNAB240()
{
    TBancoModalidade b;
    b.codigo = 237;
    // Shares bank code 237 with the PAGFOR record, so the layout decides between them.
    // BancoModalidade accepts this one for exactly this text, and the other for everything else.
    b.leiaute = u"CNAB 240"_s;
    b.aba = u"TabBradescoCNAB240"_s;
    b.caption = u"Bradesco"_s;
    b.seletor = u"DBCBFormaLancamentoBradesco"_s;
    // FormasBradescoCNAB240 addresses the cheque, code 02, as item 2, so that entry must stay
    // third. The order is otherwise free and does not follow the codes.
    b.itens = Itens({{u"Cadastro de favorecidos \t", u"99"},
                     {u"Cartão Salário\t", u"04"},
                     {u"Cheque Pagamento / Administrativo\t", u"02"},
                     {u"Crédito em Conta Corrente\t", u"01"},
                     {u"Crédito em Conta Poupança\t", u"05"},
                     {u"Débito em Conta Corrente\t", u"50"},
                     {u"Depósito Judicial em Conta Corrente\t", u"71"},
                     {u"Depósito Judicial em Poupança\t", u"72"},
                     {u"DOC/TED\t", u"03"},
                     {u"Extrato de Conta Corrente\t", u"40"},
                     {u"Extrato de Conta Investimento\t", u"73"},
                     {u"Extrato para Gestão de Caixa\t", u"70"},
                     {u"Liquidação de Títulos do Próprio Banco", u"30"},
                     {u"OP à Disposição\t", u"10"},
                     {u"Pagamento com Autenticação\t", u"20"},
                     {u"Pagamento de Contas e Tributos com Código de Barras\t", u"11"},
                     {u"Pagamento de Títulos de Outros Bancos", u"31"},
                     {u"Pix QR-CODE", u"47"},
                     {u"Pix Transferência", u"45"},
                     {u"TED - Mesma Titularidade \t", u"43"},
                     {u"TED - Outra Titularidade \t", u"41"},
                     {u"TED para Transferência de Conta Investimento\t", u"44"},
                     {u"Tributo - DARF Normal\t", u"16"},
                     {u"Tributo - DARF Simples\t", u"18"},
                     {u"Tributo - DARJ\t", u"21"},
                     {u"Tributo - DPVAT\t", u"27"},
                     {u"Tributo - GARE-SP DR\t", u"23"},
                     {u"Tributo - GARE-SP ICMS\t", u"22"},
                     {u"Tributo - GARE-SP ITCMD\t", u"24"},
                     {u"Tributo - GPS (Guia da Previdência Social)\t", u"17"},
                     {u"Tributo - IPTU - Prefeituras\t", u"19"},
                     {u"Tributo - IPVA\t", u"25"},
                     {u"Tributo - Licenciamento\t", u"26"}});
    b.paginas = u"pgFormaLancBradesco"_s;
    b.folhas = Folhas({{u"TabCreditoCCBradesco", u"Crédito em Conta Corrente"},
                       {u"TabDupBancariaBradesco", u"Liquidação de Títulos em Carteira de Cobrança"},
                       {u"TabTributoBradesco", u"Tributo "},
                       {u"TabIpvaBradeco", u"Ipva"},
                       {u"TabContasTributosComCodigoBarras", u"Contas e Tributos com Código de Barras"},
                       {u"TabPix", u"Pix"}});
    b.sufixo = u"Bradesco"_s;
    b.painelNome = u"pnlFavorecidoBradesco"_s;
    b.painelDocumento = u"pnlDadosFavorecidoBradesco"_s;
    // A single panel serves as indicator for both the name and the document here, unlike Itaú,
    // where each has its own.
    b.indicadorNome = b.indicadorDocumento = u"pnlDadosFavorecidoBradesco"_s;
    b.contaFornecedor = {u"dbBancoFornBradesco"_s, u"dbAgFornBradesco"_s, u"dbDigAgFornBradesco"_s,
                         u"dbCcFornBradesco"_s, u"dbDigCcFornBradesco"_s};
    // Four labels against five edits in the list before: the bank edit has no label here, so the
    // two lists do not line up index by index.
    b.rotulosConta = {u"lblAgFornBradesco"_s, u"lblDigAgFornBradesco"_s, u"lblContaFornBradesco"_s,
                      u"lblDigContaFornBradesco"_s};
    // The two codes are the cheque, 02, and the order of payment, 10.
    b.semConta = Codigos(u"02 10"_s);
    // Each code appears in just one of these entries, and the PIX codes 45 and 47 are added by the
    // loop that follows. The codes carrying the Tributo action, 16 17 18 and 22, are the same four
    // that the common table in PaineisTributo knows, which is what gives them their panels.
    b.arranjos = {
        Somente(u"01 02 03 04 05 10 41 43"_s, u"TabCreditoCCBradesco"_s, 1, 1),
        Somente(u"19 30 31"_s, u"TabDupBancariaBradesco"_s, 1, 1),
        Somente(u"16 17 18 22"_s, u"TabTributoBradesco"_s, 1, 0, TAcaoArranjo::Tributo),
        Somente(u"25 27"_s, u"TabIpvaBradeco"_s, 1, 0),
        Somente(u"11"_s, u"TabContasTributosComCodigoBarras"_s, 1, 1),
    };
    // Both PIX forms use the same sheet and differ only in which controls are open. They are built
    // by hand because ativa has to be false and a group choice is needed, neither of which Somente
    // sets.
    for (const char16_t* pix : {u"45", u"47"}) {
        TArranjoModalidade a;
        a.codigos = {QString::fromUtf16(pix)};
        a.folha = u"TabPix"_s;
        a.ativa = false;
        a.ocultas = {u"*"_s};
        const QStringList chave{u"cxDBRG_tipo_chave_pix"_s, u"DBM_chave_pix"_s};
        const QStringList qrcode{u"DBM_pix_qrcode"_s};
        // A transfer, 45, is addressed by key, so the key type and key are enabled and the QR code
        // text is disabled; for 47 the two lists swap. Each form names both lists, so switching
        // from one to the other also undoes what the first had enabled.
        a.habilita = a.codigos[0] == u"45" ? chave : qrcode;
        a.desabilita = a.codigos[0] == u"45" ? qrcode : chave;
        a.grupo = u"cxDBRG_tipo_do_pagamento"_s;
        // Index into the captions of the group, not a stored value. Item 0 of the payment purpose
        // group is the first PIX purpose, whose value is 01.
        a.item = 0;
        b.arranjos.append(a);
    }
    // One entry per radio group, holding a list of payment codes for each button position. In the
    // second group the third list, 19 and 28, falls on the third button, Tributos, declared
    // further down with value 22.
    b.botoes = {
        {u"rgTipoServicoBradesco"_s,
         {Codigos(u"01 02 03 05 10 41"_s), Codigos(u"01 02 03 10 41"_s),
          Codigos(u"01 02 03 05 10 30 31 41 43"_s), Codigos(u"16 17 18 19 21 22 25 27"_s),
          Codigos(u"01 02 03 04 10 41"_s), Codigos(u"01 02 03 05 10 41"_s), Codigos(u"01 02 03 10 41"_s),
          Codigos(u"01 02 03 10 41"_s), Codigos(u"01 02 03 05 06 10 30 31 41 43"_s)}},
        {u"rgTipoServicoDupBradesco"_s, {Codigos(u"30 31"_s), Codigos(u"13 30 31"_s), Codigos(u"19 28"_s)}}};
    const QStringList servicos{u"01 - Crédito em Conta"_s,
                               u"02 - Pagamento de Aluguel/Condomínio"_s,
                               u"03 - Pagamento de Duplicata/Títulos"_s,
                               u"04 - Pagamento de Dividendos"_s,
                               u"05 - Pagamento de Mensalidade Escolar"_s,
                               u"06 - Pagamento de Salários"_s,
                               u"07 - Pagamento a Fornecedores"_s,
                               u"08 - Operações de Câmbios/Fundos/Bolsa de Valores"_s,
                               u"09 - Repasse de Arrecadação/Pagamento de Tributos"_s};
    // Codigos turns a blank-separated text into a list. Here it yields nine values for the nine
    // captions above, each equal to the number its caption starts with.
    const QStringList valores = Codigos(u"01 02 03 04 05 06 07 08 09"_s);
    // Each group names its sheet, its control, the row field it edits, its captions and the values
    // stored for them. Two groups here write FINALIDADE_DOC from different sheets with different
    // value sets, and the PIX purpose writes the same field too, so the sheet in use decides how
    // the stored value reads.
    b.grupos = {
        {u"TabCreditoCCBradesco"_s, u"rgTipoServicoBradesco"_s, u"FINALIDADE_DOC"_s, servicos, valores},
        {u"TabDupBancariaBradesco"_s,
         u"rgTipoServicoDupBradesco"_s,
         u"FINALIDADE_DOC"_s,
         {u"Pagamento Fornecedores"_s, u"Pagamentos Diversos"_s, u"Tributos"_s},
         Codigos(u"20 98 22"_s)},
        {u"TabPix"_s, u"cxDBRG_tipo_chave_pix"_s, u"TIPO_CHAVE"_s, TiposChave, ValoresChave},
        {u"TabPix"_s, u"cxDBRG_tipo_do_pagamento"_s, u"FINALIDADE_DOC"_s, FinalidadesPix,
         ValoresFinalidadePix}};
    b.folhaTributo = u"TabTributoBradesco"_s;
    // The order of these ten names matters: a TPaineisTributo entry carries ten flags and no
    // names, so flag and panel can be matched only by position. Itaú lists its panels in the same
    // order, which lets both banks use the common table.
    b.paineisTributo = {u"pnlDataExercicioBradesco"_s,  u"pnlParcelaTributoBradesco"_s,
                        u"pnlReceitaTributoBradesco"_s, u"pnlValorOutrasEntidadesBradesco"_s,
                        u"pnlIeTributoBradesco"_s,      u"pnlDividaAtivaTributoBradesco"_s,
                        u"pnlHonorarioBradesco"_s,      u"pnlCodigoPagamentoBradesco"_s,
                        u"pnlNumReferenciaBradesco"_s,  u"pnlTipoServicoTributoBradesco"_s};
    // The label whose text changes with the tax, since each entry in PaineisTributo carries its
    // own caption for the period, DDMMAAAA for some codes and MMAAAA for others.
    b.rotuloExercicio = u"lblExercicioBradesco"_s;
    b.folhaPix = u"TabPix"_s;
    b.controlesPix = {u"cxDBRG_tipo_chave_pix"_s, u"DBM_chave_pix"_s, u"DBM_pix_qrcode"_s};
    b.checaFavorecido = true;
    b.checaPix = TChecaPix::Bradesco;
    return b;
}

// Bradesco, its own PAGFOR layout (any layout but CNAB 240).
TBancoModalidade BradescoPagFor()
{
    TBancoModalidade b;
    b.codigo = 237;
    // The leading minus is a negation understood by BancoModalidade, not part of a layout name:
    // this record matches any layout text other than CNAB 240, an empty one included.
    b.leiaute = u"-CNAB 240"_s;
    b.aba = u"TabBradesco"_s;
    b.caption = u"Bradesco"_s;
    b.seletor = u"DBComboBox1"_s;
    // This record gives its items no field effects; the changes to the row are written in the
    // arrangements below, through campos, campoNovo and valorNovo.
    b.itens = Itens({{u"Crédito Conta Corrente", u"01"},
                     {u"Cheque OP - Ordem Pagamento", u"02"},
                     {u"DOC - Documento Ordem de Crédito", u"03"},
                     {u"Crédito Conta Corrente Real Time", u"05"},
                     {u"TED CIP", u"07"},
                     {u"TED STR", u"08"},
                     {u"Título de Terceiro (Boleto Bancário)", u"31"},
                     {u"Rastreamento de Titulo (DDA)", u"30"}});
    b.paginas = u"PageControl2"_s;
    b.folhas = Folhas({{u"TabSheet_cc", u"Crédito em Conta Corrente"},
                       {u"TabSheet_doc", u"DOC - Documento de Ordem de Crédito"},
                       {u"TabSheet_terceiro", u"Título de Terceiro"},
                       {u"TabSheet_ChequeOp", u"Cheque OP"},
                       {u"TabDDA", u"Rastreamento de Títulos (DDA)"}});
    b.sufixo = u"PagFor"_s;
    b.painelNome = u"pnlFavorecidoPagFor"_s;
    b.painelDocumento = u"pnlDadosFavorecidoPagFor"_s;
    b.indicadorNome = b.indicadorDocumento = u"TabBradesco"_s;
    b.contaFornecedor = {u"DBEdit19"_s, u"dbAgFornPagFor"_s, u"dbDigAgFornPagFor"_s, u"dbCcFornPagFor"_s,
                         u"dbDigCcFornPagFor"_s};
    // Starts an arrangement for one code with its sheet and caption, hiding by star. Unlike
    // Somente it leaves nome and documento at their defaults and takes a single code as it is,
    // without splitting it.
    const auto pagina = [](const QString& codigo, const QString& folha, const QString& caption) {
        TArranjoModalidade a;
        a.codigos = {codigo};
        a.folha = folha;
        a.ocultas = {u"*"_s};
        a.caption = caption;
        return a;
    };
    // The value is typed for credits and transfers, and comes from the
    // document for cheques, TED CIP and boletos.
    const QString valor = u"DBEdit1"_s;
    // The two time controls belong to different sheets: this one is shown for real-time credit and
    // hidden for the plain one, while horaDoc is handled by the transfer forms.
    const QString horaCredito = u"pnlAdrockDBDateTimeEdit1"_s;
    const QString horaDoc = u"pnlAdrockDBDateTimeEdit4"_s;
    // Label and radio group are shown or hidden as a unit. Code 01 shows them and code 05 hides
    // them; both use the same sheet, so each has to state its side or the previous choice would
    // linger.
    const QStringList tipoDocumento{u"lblTipoDocumentoPagFor"_s, u"AdrockRadioGroup5"_s};
    // A new row gets document type 05 from this form. The instruction, by contrast, is emptied
    // under Sempre, which means on stored rows as well.
    TArranjoModalidade cc = pagina(u"01"_s, u"TabSheet_cc"_s, u"Crédito em Conta Corrente"_s);
    cc.campoNovo = u"TIPO_DOCUMENTO"_s;
    cc.valorNovo = u"05"_s;
    cc.campos = {{u"INSTRUCAO"_s, TEfeitoCampo::Esvazia, {}, TQuandoCampo::Sempre, {}}};
    cc.mostra = tipoDocumento;
    cc.esconde = {horaCredito};
    cc.editaveis = {valor};
    // The caption is passed empty, unlike the other pages built with this helper.
    TArranjoModalidade cheque = pagina(u"02"_s, u"TabSheet_ChequeOp"_s, QString());
    cheque.leitura = {valor};
    // Makes the three forms that share the DOC sheet. The flags choose where the value goes,
    // editable or read-only, and whether the time is shown: 03 passes true and false, 07 false and
    // true, 08 true and true. The caption tells them apart on the shared sheet.
    const auto transferencia = [&](const QString& codigo, const QString& caption, bool valorDigitado,
                                   bool hora) {
        // Taken by value from pagina and then extended, so the additions affect this form only.
        // The lambda captures by reference the local names above and is called only inside this
        // function, while they still exist.
        TArranjoModalidade a = pagina(codigo, u"TabSheet_doc"_s, caption);
        a.habilita = {u"AdrockRadioGroup2"_s, u"AdrockRadioGroup3"_s, u"AdrockRadioGroup4"_s};
        (valorDigitado ? a.editaveis : a.leitura) = QStringList{valor};
        (hora ? a.mostra : a.esconde) = QStringList{horaDoc};
        a.acao = TAcaoArranjo::TipoDocTed;
        return a;
    };
    TArranjoModalidade realTime = pagina(u"05"_s, u"TabSheet_cc"_s, u"Crédito em Conta Corrente Real Time"_s);
    realTime.esconde = tipoDocumento;
    realTime.mostra = {horaCredito};
    realTime.editaveis = {valor};
    // Read-only value and visible time. On top of the shared setup, a new row gets C in
    // CAMPO_LIVRE, which the other transfers do not set.
    TArranjoModalidade cip = transferencia(u"07"_s, u"TED CIP"_s, false, true);
    cip.campoNovo = u"CAMPO_LIVRE"_s;
    cip.valorNovo = u"C"_s;
    TArranjoModalidade dda = pagina(u"30"_s, u"TabDDA"_s, u"Rastreamento de Titulos (DDA)"_s);
    dda.acao = TAcaoArranjo::PainelDDA;
    // Built without pagina because it differs in two of the things pagina fixes: the sheet has
    // ativa false, and the hidden sheets are named one by one instead of by star. It also has no
    // caption of its own.
    TArranjoModalidade terceiro;
    terceiro.codigos = {u"31"_s};
    terceiro.folha = u"TabSheet_terceiro"_s;
    terceiro.ativa = false;
    terceiro.ocultas = {u"TabSheet_cc"_s, u"TabSheet_doc"_s, u"TabSheet_ChequeOp"_s};
    terceiro.leitura = {valor};
    terceiro.acao = TAcaoArranjo::BancoBoleto;
    b.arranjos = {
        cc,       cheque,  transferencia(u"03"_s, u"DOC - Documento de Ordem de Crédito"_s, true, false),
        realTime, cip,     transferencia(u"08"_s, u"TED STR"_s, true, true),
        dda,      terceiro};
    b.checaFavorecido = true;
    b.checaPix = TChecaPix::Bradesco;
    return b;
}

TBancoModalidade Itau()
{
    // No layout is set, so BancoModalidade finds this record by code 341 alone, whatever layout
    // the caller gives.
    TBancoModalidade b;
    b.codigo = 341;
    b.aba = u"TabItau"_s;
    b.caption = u"Itaú"_s;
    b.seletor = u"dbFormaLancamentoItau"_s;
    // FormasItau relies on two positions here: item 1 is the cheque, code 02, and item 6 the order
    // of payment, code 10. Adding entries at the end, as the PIX ones are, leaves those indexes
    // intact.
    b.itens = Itens({{u"CRÉDITO EM CONTA CORRENTE NO ITAÚ", u"01"},
                     {u"CHEQUE PAGAMENTO/ADMINISTRATIVO", u"02"},
                     {u"DOC \"C\"", u"03"},
                     {u"CRÉDITO EM CONTA POUPANÇA NO ITAÚ", u"05"},
                     {u"CRÉDITO EM CONTA CORRENTE DE MESMA TITULARIDADE", u"06"},
                     {u"DOC \"D\"", u"07"},
                     {u"ORDEM DE PAGAMENTO À DISPOSIÇÃO", u"10"},
                     {u"PAGAMENTO DE CONCESSIONÁRIAS", u"13"},
                     {u"DARF NORMAL", u"16"},
                     {u"GPS - GUIA DA PREVIDÊNCIA SOCIAL", u"17"},
                     {u"DARF SIMPLES", u"18"},
                     {u"IPTU", u"19"},
                     {u"GARE - SP ICMS", u"22"},
                     {u"IPVA", u"25"},
                     {u"DPVAT", u"27"},
                     {u"GR-PR - COM CÓDIGO DE BARRAS", u"28"},
                     {u"PAGAMENTO DE TÍTULOS EM COBRANÇA NO ITAÚ", u"30"},
                     {u"PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS", u"31"},
                     {u"TED - OUTRO TITULAR", u"41"},
                     {u"TED - MESMO TITULAR", u"43"},
                     {u"CARTÃO SALÁRIO", u"60"},
                     {u"PIX TRANSFERÊNCIA", u"45"},
                     {u"PIX QR-CODE", u"47"}});
    b.paginas = u"pgFormaLancItau"_s;
    b.folhas = Folhas({{u"TabCreditoCCItau", u"Crédito em Conta Corrente"},
                       {u"TabDupBancariaItau", u"Liquidação de Títulos em Carteira de Cobrança"},
                       {u"TabTributoItau", u"Tributo "},
                       {u"TabIpvaItau", u"Ipva"},
                       {u"tbPIX", u"Pix"}});
    b.sufixo = u"Itau"_s;
    b.painelNome = u"pnlFavorecidoItau"_s;
    b.painelDocumento = u"pnlDadosFavorecidoItau"_s;
    b.indicadorNome = u"pnlFavorecidoItau"_s;
    b.indicadorDocumento = u"pnlDadosFavorecidoItau"_s;
    b.contaFornecedor = {u"dbBancoFornItau"_s, u"dbAgFornItau"_s, u"dbDigAgFornItau"_s, u"dbCcFornItau"_s,
                         u"dbDigCcFornItau"_s};
    b.rotulosConta = {u"lblAgFornItau"_s, u"lblDigAgFornItau"_s, u"lblContaFornItau"_s,
                      u"lblDigContaFornItau"_s};
    b.semConta = Codigos(u"02 10"_s);
    // Written out instead of using Somente because it names the sheets to hide; TabCreditoCCItau
    // is not among them. The panel numbers, 1 for the name and 0 for the document, match those of
    // the IPVA sheet.
    TArranjoModalidade tributo;
    tributo.codigos = Codigos(u"16 17 18 22"_s);
    tributo.folha = u"TabTributoItau"_s;
    tributo.ocultas = {u"TabDupBancariaItau"_s, u"TabIpvaItau"_s, u"tbPIX"_s};
    tributo.nome = 1;
    tributo.documento = 0;
    tributo.acao = TAcaoArranjo::Tributo;
    b.arranjos = {Somente(u"01 02 03 05 06 07 10 41 43 60"_s, u"TabCreditoCCItau"_s, 1, 1),
                  Somente(u"13 19 28 30 31"_s, u"TabDupBancariaItau"_s, 1, 1, TAcaoArranjo::PagadorItau),
                  tributo, Somente(u"25 27"_s, u"TabIpvaItau"_s, 1, 0)};
    // Same scheme as the Bradesco PIX loop: one sheet, with key controls for 45 and the QR code
    // for 47, each form opening one side and closing the other.
    for (const char16_t* pix : {u"45", u"47"}) {
        TArranjoModalidade a;
        a.codigos = {QString::fromUtf16(pix)};
        a.folha = u"tbPIX"_s;
        a.ativa = false;
        a.ocultas = {u"TabDupBancariaItau"_s, u"TabTributoItau"_s, u"TabIpvaItau"_s};
        const QStringList chave{u"cxTipoChave"_s, u"memoChave"_s};
        const QStringList qrcode{u"memoQRCode"_s};
        a.habilita = a.codigos[0] == u"45" ? chave : qrcode;
        a.desabilita = a.codigos[0] == u"45" ? qrcode : chave;
        a.grupo = u"cxDBRG_itau_pix"_s;
        // Index 2 of the PIX group, which reuses the service captions declared below: Dividendos
        // is 0, Debêntures 1 and Fornecedores 2, stored as 20. Reordering those captions would
        // silently change this default.
        a.item = 2;
        b.arranjos.append(a);
    }
    // The code lists go by button position. The fourth list of the first group holds the tax codes
    // and meets the fourth caption, Tributos, value 22; in the second group the same happens with
    // the third list, 19 and 28.
    b.botoes = {
        {u"rgTipoServicoItau"_s,
         {Codigos(u"01 02 03 05 10 41"_s), Codigos(u"01 02 03 10 41"_s),
          Codigos(u"01 02 03 05 06 07 10 13 30 31 41 43"_s), Codigos(u"16 17 18 19 21 22 25 27 28 29"_s),
          Codigos(u"01 02 03 10 41 60"_s), Codigos(u"01 02 03 05 10 41"_s), Codigos(u"01 02 03 10 41"_s),
          Codigos(u"01 02 03 10 41"_s), Codigos(u"01 02 03 05 06 07 10 13 30 31 41 43"_s)}},
        {u"rgTipoServicoDupItau"_s, {Codigos(u"13 30 31"_s), Codigos(u"13 30 31"_s), Codigos(u"19 28"_s)}}};
    const QStringList servicos{u"Dividendos"_s,
                               u"Debêntures"_s,
                               u"Fornecedores"_s,
                               u"Tributos"_s,
                               u"Salários"_s,
                               u"Fundos De Investimentos"_s,
                               u"Sinistros De Seguros"_s,
                               u"Despesas Viajante Em Trânsito"_s,
                               u"Representantes Autorizados"_s,
                               u"Benefícios"_s,
                               u"Diversos"_s};
    // Eleven values for eleven captions, with gaps, so the index says nothing about the value:
    // Diversos is the last caption and is stored as 98. The PIX group shares both lists with the
    // credit group.
    const QStringList valores = Codigos(u"10 15 20 22 30 40 50 60 80 90 98"_s);
    b.grupos = {{u"TabCreditoCCItau"_s, u"rgTipoServicoItau"_s, u"FINALIDADE_DOC"_s, servicos, valores},
                {u"TabDupBancariaItau"_s,
                 u"rgTipoServicoDupItau"_s,
                 u"FINALIDADE_DOC"_s,
                 {u"Fornecedores"_s, u"Diversos"_s, u"Tributos"_s},
                 Codigos(u"20 98 22"_s)},
                {u"tbPIX"_s, u"cxTipoChave"_s, u"TIPO_CHAVE"_s, TiposChave, ValoresChave},
                {u"tbPIX"_s, u"cxDBRG_itau_pix"_s, u"FINALIDADE_DOC"_s, servicos, valores}};
    b.folhaTributo = u"TabTributoItau"_s;
    b.paineisTributo = {u"pnlDataExercicioItau"_s,  u"pnlParcelaTributoItau"_s,
                        u"pnlReceitaTributoItau"_s, u"pnlValorOutrasEntidadesItau"_s,
                        u"pnlIeTributoItau"_s,      u"pnlDividaAtivaTributoItau"_s,
                        u"pnlHonorarioItau"_s,      u"pnlCodigoPagamento"_s,
                        u"pnlNumReferenciaItau"_s,  u"pnlTipoServicoTributoItau"_s};
    b.rotuloExercicio = u"lblExercicioItau"_s;
    b.folhaPix = u"tbPIX"_s;
    b.controlesPix = {u"cxTipoChave"_s, u"memoChave"_s, u"memoQRCode"_s};
    b.checaFavorecido = true;
    // Payment codes as integers, while the items hold them as text. They are the DARF, GPS, GARE,
    // IPTU, IPVA, DPVAT and GR-PR choices of the list above.
    b.isentosFavorecido = {16, 17, 18, 19, 22, 25, 27, 28};
    b.checaPix = TChecaPix::Itau;
    return b;
}

// A bank whose tab and sheets are laid out here; its sections come with it.
TBancoModalidade Banco(int codigo, const char16_t* aba, const char16_t* caption, const char16_t* seletor,
                       bool fixo, const char16_t* paginas, QList<std::pair<QString, QString>> folhas,
                       const char16_t* sufixo, const char16_t* nome, const char16_t* documento)
{
    // Fills what can be told from literals; the payment forms, arrangements, groups and checks are
    // still empty and have to be added by the caller. No layout is set, so such a bank is found by
    // its code alone.
    TBancoModalidade b;
    b.codigo = codigo;
    b.aba = QString::fromUtf16(aba);
    b.caption = QString::fromUtf16(caption);
    b.seletor = QString::fromUtf16(seletor);
    // True for the banks that get a list of items in code. The four banks created with false,
    // SICOOB, Sofisa, Banrisul and Safra, get none, and their Formas routines work with
    // arrangements by payment code instead of item positions.
    b.seletorFixo = fixo;
    b.paginas = QString::fromUtf16(paginas);
    // The list was taken by value, so it can be moved into the record without copying; folhas must
    // not be read after this.
    b.folhas = std::move(folhas);
    b.sufixo = QString::fromUtf16(sufixo);
    // The indicator defaults to the panel itself, here for the name and below for the document.
    // HSBC overrides both after the call.
    b.painelNome = b.indicadorNome = QString::fromUtf16(nome);
    b.painelDocumento = b.indicadorDocumento = QString::fromUtf16(documento);
    return b;
}

void FormasBB(TBancoModalidade& b)
{
    b.itens = Itens({{u"Crédito em Conta Corrente", u"01"},
                     {u"Crédito Administrativo", u"02"},
                     {u"DOC/TED - Documento de Crédito", u"03"},
                     {u"Cartão Salário", u"04"},
                     {u"Crédito em Conta Poupança", u"05"},
                     {u"OP à disposição", u"10"},
                     {u"Liquidação de Títulos do próprio Banco", u"30"},
                     {u"Pagamento de Títulos de outros Bancos", u"31"},
                     {u"Pagamento de Contas e Tributos com Código de Barras", u"11"},
                     {u"Tributo - DARF Normal", u"16"},
                     {u"Tributo - GPS (Guia da Previdência Social)", u"17"},
                     {u"Tributo - DARF Simples", u"18"},
                     {u"Tributo - DARJ", u"21"},
                     {u"Tributo - GARE-SP ICMS", u"22"},
                     {u"Tributo - GARE-SP DR", u"23"},
                     {u"Tributo - GARE-SP ITCMD", u"24"}});
    // Applies to every choice of the bank: the INSS pair is cleared, then a new row gets person
    // type F and purpose 20. The false leaves out the default taxpayer type.
    b.antes = Limpos(CamposInss) + PadraoNovo(u"20"_s, false);
    const auto contribuinte = Limpos(CamposContribuinte);
    // A credit into an account at the bank itself forces its own code, 1, even on a stored row.
    // The DOC/TED choice, item 2, does not, as there the payee may bank elsewhere.
    Campos(b, 0, QList<TCampoModalidade>{Define(u"CODIGO_BANCO_FORNECEDOR"_s, u"1"_s)} + contribuinte);
    Campos(b, 1, ContaEsvaziada + contribuinte);
    Campos(b, 2, contribuinte);
    Campos(b, 3, QList<TCampoModalidade>{Define(u"FINALIDADE_DOC"_s, u"30"_s)} + contribuinte);
    Campos(b, 4, {Novo(u"FINALIDADE_DOC"_s, u"20"_s)});
    // An order of payment needs no account, so bank, bank name and the four account fields are all
    // cleared, more than the administrative credit in item 1 drops.
    Campos(b, 5, Limpos(QStringList{u"CODIGO_BANCO_FORNECEDOR"_s, u"BANCO_CREDITO"_s} + CamposConta));
    // Covers the titles, the bar code payments and the taxes, items 6 to 15, which run to the end
    // of the list. A choice added there needs this bound raised.
    for (int i = 6; i <= 15; ++i)
        Campos(b, i, {Novo(u"FINALIDADE_DOC"_s, u"98"_s)});
    // Item 11 is DARF Simples, code 18. This call adds to the purpose of 98 that the loop has just
    // given it; both new fields apply only to new rows.
    Campos(b, 11,
           {Novo(u"CODIGO_RECEITA_TRIBUTO"_s, u"6106"_s), Novo(u"VALOR_RECEITA_BRUTA_ACUMULADA"_s, u"0"_s)});
}

void FormasReal(TBancoModalidade& b)
{
    b.itens = Itens({{u"Crédito em Conta Corrente", u"01"},
                     {u"Cheque Pagamento / Administrativo", u"02"},
                     {u"DOC / TED", u"03"},
                     {u"Recibo (OP à Disposição)", u"10"},
                     {u"Pagamento de Contas e Tributos com Código de Barras", u"11"},
                     {u"Tributo - DARF Normal", u"16"},
                     {u"Tributo - GPS (Guia da Previdência Social)", u"17"},
                     {u"Tributo - DARF Simples", u"18"},
                     {u"Pagamento com Autenticação", u"20"},
                     {u"Tributo - GARE SP ICMS", u"22"},
                     {u"Tributo - GARE SP DR", u"23"},
                     {u"Tributo - GARE SP ITCMD", u"24"},
                     {u"Tributo - IPVA SP", u"25"},
                     {u"Tributo - Licenciamento SP", u"26"},
                     {u"Tributo - DPVAT SP", u"27"},
                     {u"Liquidação de Títulos do Próprio Banco", u"30"},
                     {u"Pagamento de Títulos de Outros Bancos", u"31"},
                     {u"TED - Outra Titularidade", u"41"},
                     {u"TED - Mesma Titularidade", u"43"}});
    // With true, a new row starts with taxpayer type 2. The credit and title items clear it again
    // through contribuinte, so it remains for the bar code, authentication and most tax choices.
    b.antes = Limpos(CamposInss) + PadraoNovo(u"20"_s, true);
    const auto contribuinte = Limpos(CamposContribuinte);
    Campos(b, 0, QList<TCampoModalidade>{Define(u"CODIGO_BANCO_FORNECEDOR"_s, u"356"_s)} + contribuinte);
    Campos(b, 1, ContaEsvaziada + contribuinte);
    Campos(b, 2, contribuinte);
    Campos(b, 3,
           QList<TCampoModalidade>{Define(u"CODIGO_BANCO_FORNECEDOR"_s, u"356"_s)} + ContaEsvaziada +
               contribuinte);
    Campos(b, 4, {Novo(u"FINALIDADE_DOC"_s, u"98"_s)});
    // Item 8, payment with authentication, is skipped and keeps the purpose of 20 from antes.
    // Items 13 and 14 are left out as well, because they get 22 through Define, which also reaches
    // stored rows.
    for (int i : {5, 6, 7, 9, 10, 11, 12})
        Campos(b, i, {Novo(u"FINALIDADE_DOC"_s, u"22"_s)});
    // DARF Simples at this bank is item 7, not 11 as at Banco do Brasil: the index depends on each
    // bank's own list, although the code is 18 in both.
    Campos(b, 7,
           {Novo(u"CODIGO_RECEITA_TRIBUTO"_s, u"6106"_s), Novo(u"VALOR_RECEITA_BRUTA_ACUMULADA"_s, u"0"_s)});
    // From here to item 16 the purpose is set under Sempre, so choosing one of these forms on a
    // stored row replaces its purpose. The loop before only gives new rows a default.
    Campos(b, 13, {Define(u"FINALIDADE_DOC"_s, u"22"_s)});
    Campos(b, 14, {Define(u"FINALIDADE_DOC"_s, u"22"_s), Define(u"NUMERO_PARCELA_NOTIFICACAO"_s, u"5"_s)});
    Campos(b, 15, {Define(u"FINALIDADE_DOC"_s, u"98"_s)});
    Campos(b, 16, QList<TCampoModalidade>{Define(u"FINALIDADE_DOC"_s, u"98"_s)} + contribuinte);
    Campos(b, 17, contribuinte);
    Campos(b, 18, contribuinte);
    // A tax payment has no payee; a payment with authentication keeps it.
    for (int i : {5, 6, 7, 9, 10, 11, 12, 13, 14})
        Campos(b, i, {Esvazia(u"RAZAO_SOCIAL_FAVORECIDO"_s), Esvazia(u"TIPO_PESSOA_FAVORECIDO"_s)});
}

void FormasUnibanco(TBancoModalidade& b)
{
    b.itens = Itens({{u"Crédito em Conta Corrente de Outros Bancos (DOC / TED)", u"01"},
                     {u"Crédito em Conta Corrente do Unibanco", u"02"},
                     {u"OCT (Ordem de Créd. por Teleprocessamento)/Cobrança Especial", u"03"},
                     {u"Ordem Pagamento/Cheque Administrativo", u"04"},
                     {u"Liquidação de Títulos do Próprio Banco", u"30"},
                     {u"Pagamento de Títulos de Outros Bancos", u"31"},
                     {u"Tributo - DARF Simples", u"05"},
                     {u"Tributo - DARF Normal", u"06"},
                     {u"Tributo - GPS (Guia da Previdência Social)", u"07"}});
    // PadraoNovo is not used because this bank starts a new row with a clearing code of 5 and no
    // common purpose; each item brings its own purpose where it needs one.
    b.antes = Limpos(CamposInss);
    b.antes += {Novo(u"TIPO_PESSOA_FAVORECIDO"_s, u"F"_s), Novo(u"CODIGO_COMPENSACAO"_s, u"5"_s)};
    const auto contribuinte = Limpos(CamposContribuinte);
    // Own bank code, forced on items 1, 2 and 3. Item 0 is the transfer to other banks and must
    // not receive it, or the payee's bank would be overwritten.
    const TCampoModalidade banco = Define(u"CODIGO_BANCO_FORNECEDOR"_s, u"409"_s);
    Campos(b, 0, contribuinte + QList<TCampoModalidade>{Novo(u"FINALIDADE_DOC"_s, u"2"_s)});
    Campos(b, 1,
           contribuinte + QList<TCampoModalidade>{Novo(u"FINALIDADE_DOC"_s, u"2"_s),
                                                  Novo(u"CODIGO_COMPENSACAO"_s, u"5"_s), banco});
    // The only choice here that empties the purpose instead of giving it a value, and it does so
    // for stored rows too.
    Campos(b, 2, contribuinte + QList<TCampoModalidade>{Esvazia(u"FINALIDADE_DOC"_s), banco});
    Campos(b, 3, contribuinte + QList<TCampoModalidade>{banco, Novo(u"FINALIDADE_DOC"_s, u"7"_s)});
    Campos(b, 4, contribuinte);
    Campos(b, 5, contribuinte + QList<TCampoModalidade>{Define(u"FINALIDADE_DOC"_s, u"9"_s)});
    // The taxes keep the taxpayer fields that the other items clear, and set type 1 and purpose 6.
    // They sit at the end of the list although their codes, 05 to 07, are lower than those of the
    // titles.
    for (int i = 6; i <= 8; ++i)
        Campos(b, i, {Define(u"TIPO_CONTRIBUINTE"_s, u"1"_s), Define(u"FINALIDADE_DOC"_s, u"6"_s)});
    // Item 6 is DARF Simples, whose code at this bank is 05. Unlike the equivalent calls for Banco
    // do Brasil and Banco Real, it sets only the revenue code.
    Campos(b, 6, {Novo(u"CODIGO_RECEITA_TRIBUTO"_s, u"6106"_s)});
}

void FormasCitibank(TBancoModalidade& b)
{
    b.itens = Itens({{u"DOC COMPE", u"071"},
                     {u"Transf. de fundos de uma conta Citibank para outra conta Citibank", u"072"},
                     {u"Cheque administrativo", u"073"},
                     {u"Pagamento de título bancário (Ficha de Compensação)", u"081"},
                     {u"TED (novo)", u"083"}});
    // Purpose and clearing code are cleared for every choice, and no item sets them afterwards, so
    // a Citibank row carries neither from this table.
    b.antes = Limpos(CamposInss + QStringList{u"FINALIDADE_DOC"_s, u"CODIGO_COMPENSACAO"_s});
    b.antes.append(Novo(u"TIPO_PESSOA_FAVORECIDO"_s, u"F"_s));
    // Only the administrative cheque keeps its branch.
    for (int i : {0, 1, 3, 4})
        Campos(b, i, {Limpa(u"CODIGO_FILIAL"_s)});
}

void FormasItau(TBancoModalidade& b)
{
    // The items were already listed by Itau(), so this routine only adds effects and must run on
    // that record. antes holds the defaults alone; the INSS fields are dealt with at the end.
    b.antes = PadraoNovo(u"20"_s, true);
    // Item 1 is the cheque and item 6 the order of payment, the same two codes, 02 and 10, that
    // Itau() puts in semConta.
    Campos(b, 1, Limpos(CamposConta));
    Campos(b, 6, Limpos(CamposConta));
    // The exception is why this goes through Limpos with a second argument: DARF Normal, code 16,
    // keeps its INSS parameter, while the other choices lose it.
    b.depois = Limpos(CamposInss, {u"16"_s});
}

void FormasBradescoCNAB240(TBancoModalidade& b)
{
    // Purpose 01 instead of the 20 used for Itaú, because the credit group of this record has
    // values from 01 to 09, and 01 is its first caption.
    b.antes = PadraoNovo(u"01"_s, true);
    Campos(b, 2, Limpos(CamposConta));
    b.depois = Limpos(CamposInss, {u"16"_s});
}

void FormasSantander(TBancoModalidade& b)
{
    b.itens = Itens({{u"Crédito em Conta Corrente", u"01"},
                     {u"Transferências para outros bancos (DOC, TED CIP e TED STR)", u"03"},
                     {u"Crédito em Conta Poupança", u"05"},
                     {u"Ordem de Pagamento/Recibo", u"10"},
                     {u"Pagamento de Contas e Tributos com Código de Barras", u"11"},
                     {u"Tributo - DARF Normal", u"16"},
                     {u"Tributo - GPS (Guia da Previdência Social)", u"17"},
                     {u"Tributo - DARF Simples", u"18"},
                     {u"Caixa \"Autenticação\"", u"20"},
                     {u"Tributo - GARE SP ICMS", u"22"},
                     {u"Tributo - GARE SP DR", u"23"},
                     {u"Tributo - GARE SP ITCMD", u"24"},
                     {u"Tributo - IPVA SP, RS e MG", u"25"},
                     {u"Tributo - LICENCIAMENTO SP, RS e MG", u"26"},
                     {u"Tributo - DPVAT SP, RS e MG", u"27"},
                     {u"Liquidação de Títulos do Próprio Banco", u"30"},
                     {u"Liquidação de Títulos outros Bancos", u"31"},
                     {u"Ordem de Crédito por Teleprocessamento - OCT", u"35"}});
    // Here the INSS pair is cleared in antes for every choice, and again in depois with code 16
    // spared, so a DARF Normal meets the first clearing but not the second.
    b.antes = Limpos(CamposInss);
    b.antes.append(Novo(u"FINALIDADE_DOC"_s, u"20"_s));
    b.restauraBancoFavorecido = true;
    Campos(b, 0, {Define(u"CODIGO_COMPENSACAO"_s, u"000"_s)});
    // Links a credit in account to bank 33, this bank's own code. The title and text set below are
    // the message saying that the supplier needs an account at this bank.
    b.itens[0].exigeBanco = 33;
    // In the clearing group appended below, 700 is the value of DOC. The transfer thus begins as
    // DOC each time the form is chosen, and the 000 given to item 0 matches none of the group's
    // buttons.
    Campos(b, 1, {Define(u"CODIGO_COMPENSACAO"_s, u"700"_s)});
    Campos(b, 3, Limpos(CamposConta));
    // From the bar code payment to the end of the list, except item 8, code 20. The bound comes
    // from the list itself, so an added choice is covered, but inserting one before item 8 would
    // move the exception.
    for (int i = 4; i < int(b.itens.size()); ++i)
        b.itens[i].semObservacao = i != 8;
    b.depois = Limpos(CamposInss, {u"16"_s});
    b.tituloAvisoBanco = u".:: Somente Transferência Bancária ::."_s;
    b.avisoBanco =
        u"Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para "
        u"efetuar o pagamento!!"_s;
    // Appended, so groups already in the record stay. The values are neither sorted nor evenly
    // spaced: TED CIP is 018, TED STR 810, DOC 700 and the combined choice 888.
    b.grupos.append({u"TabCreditoCCSantander"_s,
                     u"rgCamaraCompensacaoSantander"_s,
                     u"CODIGO_COMPENSACAO"_s,
                     {u"TED CIP"_s, u"TED STR"_s, u"DOC"_s, u"TED CIP ou STR"_s},
                     Codigos(u"018 810 700 888"_s),
                     {}});
}

// A sheet of a lookup-list bank shown for its codes, with the payee panel.
TArranjoModalidade Folha(const QString& codigos, const QString& folha, int favorecido = 1)
{
    return Somente(codigos, folha, favorecido, favorecido);
}

// Sets only the clearing chamber and names no sheet, so it complements a Folha entry for the same
// codes. The caller picks when it applies: Banrisul uses Sempre, Sofisa and SICOOB use Alterando.
TArranjoModalidade Camara(const QString& codigos, const QString& camara, TQuandoCampo quando)
{
    TArranjoModalidade a;
    a.codigos = Codigos(codigos);
    a.campos = {Define(u"CODIGO_COMPENSACAO"_s, camara, quando)};
    return a;
}

// An entry that only opens and closes controls. As with Camara, the sheet for the codes comes from
// another entry, which is why one code can occur in several arrangements.
TArranjoModalidade Controles(const QString& codigos, const QStringList& habilita,
                             const QStringList& desabilita)
{
    TArranjoModalidade a;
    a.codigos = Codigos(codigos);
    a.habilita = habilita;
    a.desabilita = desabilita;
    return a;
}

// Written out in full because Limpa gives Sempre, and these effects are meant for new rows only; a
// stored row keeps its chamber and its key type.
const QList<TCampoModalidade> LimpaCamaraNovo{
    {u"CODIGO_COMPENSACAO"_s, TEfeitoCampo::Limpa, {}, TQuandoCampo::Novo, {}},
    {u"TIPO_CHAVE"_s, TEfeitoCampo::Limpa, {}, TQuandoCampo::Novo, {}}};

void FormasBanrisul(TBancoModalidade& b)
{
    const QString grupo = u"rgpBanrisulCamaraCompensacao"_s;
    const QStringList pix{u"pnlBanrisulPix"_s, u"ckb_Banrisul_tipo_chave_pix"_s,
                          u"ckb_Banrisul_tipo_conta_pix"_s, u"edt_Banrisul_chave_pix"_s};
    // Clears chamber and key type of a new row. The arrangements then supply the chamber for the
    // codes that have a fixed one.
    b.ajuste = LimpaCamaraNovo;
    // Several entries match one code and the later ones refine the earlier, so the order counts.
    // For 45 they first open the chamber group and close the PIX controls, then close the group,
    // open the PIX controls and set chamber 009. For 01 and 10 only the first two apply, and the
    // group stays open.
    b.arranjos = {Folha(u"01 03 05 10 41 43 45"_s, u"tabBanrisulContaCorrente"_s),
                  Controles(u"01 03 05 10 41 43 45"_s, {grupo}, pix),
                  // The payment form decides the chamber.
                  Controles(u"03 05 41 43 45"_s, {}, {grupo}),
                  Camara(u"03 05"_s, u"700"_s, TQuandoCampo::Sempre),
                  Camara(u"41 43"_s, u"018"_s, TQuandoCampo::Sempre), Controles(u"45"_s, pix, {}),
                  Camara(u"45"_s, u"009"_s, TQuandoCampo::Sempre), Folha(u"20 30 31"_s, u"tabBanrisulTT"_s),
                  Folha(u"11"_s, u"tabBanrisulContasTributosComCodigoBarras"_s),
                  Folha(u"16 17 18"_s, u"tabBanrisulTributo"_s, 0)};
    for (TGrupoModalidade& g : b.grupos)
        if (g.nome == u"ckb_Banrisul_tipo_chave_pix")
            g.painel = u"pnlBanrisulPix"_s;
    b.grupos.append({u"tabBanrisulContaCorrente"_s,
                     u"ckb_Banrisul_tipo_conta_pix"_s,
                     u"TIPO_CONTA"_s,
                     {u"Conta Corrente"_s, u"Conta Pagamento"_s, u"Conta Poupança"_s},
                     Codigos(u"01 02 03"_s),
                     u"pnlBanrisulPix"_s});
}

void FormasSafra(TBancoModalidade& b)
{
    const QString painel = u"pnlSafraCamaraCompensacao"_s;
    const QString grupo = u"rgpSafraCamaraCompensacao"_s;
    b.ajuste = LimpaCamaraNovo;
    // The base entry for the four forms on the account sheet. Its effects run under Sempre: OUT is
    // the value of Outros and 01 that of Inclusão in the groups below.
    TArranjoModalidade conta = Folha(u"CC DOC TED CHQ"_s, u"tabSafraContaCorrente"_s);
    conta.campos = {Define(u"TIPO_DOCUMENTO"_s, u"OUT"_s), Define(u"INDICATIVO_FORMA_PAGAMENTO"_s, u"01"_s)};
    // A copy narrowed to the cheque: own caption and the clearing panel hidden. The fields are
    // emptied because CHQ is among the codes of the base entry, which already sets them.
    TArranjoModalidade cheque = conta;
    cheque.codigos = {u"CHQ"_s};
    cheque.caption = u"Cheque Administrativo"_s;
    cheque.esconde = {painel};
    cheque.campos.clear();
    b.arranjos = {conta, cheque};
    // Counts the buttons of the clearing group, so the order DOC, TED, CC in the loop has to equal
    // the order of its captions. DOC selects 0, stored as 01; CC selects 2, stored as 03.
    int item = 0;
    for (const QString& c : Codigos(u"DOC TED CC"_s)) {
        // The form fixes the chamber, so the group is visible, with its panel shown again after a
        // cheque hid it, but disabled.
        TArranjoModalidade a = Controles(c, {}, {grupo});
        a.folha = u"tabSafraContaCorrente"_s;
        a.caption = u"DOC / TED / Crédito em Conta"_s;
        a.mostra = {painel};
        a.grupo = grupo;
        a.item = item++;
        b.arranjos.append(a);
    }
    TArranjoModalidade titulo = Folha(u"CAB COB"_s, u"tabSafraTitulo"_s);
    titulo.caption = u"Liquidação de cobrança"_s;
    // SeVazio makes these mere fallbacks: a title that already has a document type or an
    // occurrence keeps it, whereas the account sheet overwrites both.
    titulo.campos = {Define(u"TIPO_DOCUMENTO"_s, u"OUT"_s, TQuandoCampo::SeVazio),
                     Define(u"INDICATIVO_FORMA_PAGAMENTO"_s, u"01"_s, TQuandoCampo::SeVazio)};
    b.arranjos.append(titulo);
    const QStringList documentos{u"Duplicata"_s, u"Nota Fiscal"_s, u"Recibo"_s,          u"NFF"_s,
                                 u"Bloqueto"_s,  u"Outros"_s,      u"Nota Promissória"_s};
    // Seven values for the seven captions above, matched by position: Bloqueto, the fifth, is BLQ.
    // The account sheet and the title sheet share both lists.
    const QStringList valoresDocumento = Codigos(u"DUP NF REC NFF BLQ OUT NP"_s);
    const QStringList ocorrencias{u"Inclusão"_s,    u"Alteração"_s, u"Exclusão"_s,
                                  u"Autorização"_s, u"Bloqueio"_s,  u"Desbloqueio"_s};
    const QStringList valoresOcorrencia = Codigos(u"01 02 03 04 05 06"_s);
    // Replaces the whole list of groups. The document and occurrence groups exist once per sheet
    // under different control names but edit the same two fields, so both sheets show the same
    // stored value.
    b.grupos = {{u"tabSafraContaCorrente"_s,
                 grupo,
                 u"CODIGO_COMPENSACAO"_s,
                 {u"DOC"_s, u"TED"_s, u"CC"_s},
                 Codigos(u"01 02 03"_s),
                 painel},
                {u"tabSafraContaCorrente"_s,
                 u"rgSafraTipoDocumento"_s,
                 u"TIPO_DOCUMENTO"_s,
                 documentos,
                 valoresDocumento,
                 {}},
                {u"tabSafraContaCorrente"_s,
                 u"rgSafraCodigoOcorrencia"_s,
                 u"INDICATIVO_FORMA_PAGAMENTO"_s,
                 ocorrencias,
                 valoresOcorrencia,
                 {}},
                {u"tabSafraTitulo"_s,
                 u"rgSafraTipoDocumentoTT"_s,
                 u"TIPO_DOCUMENTO"_s,
                 documentos,
                 valoresDocumento,
                 {}},
                {u"tabSafraTitulo"_s,
                 u"rgSafraCodigoOcorrenciaTT"_s,
                 u"INDICATIVO_FORMA_PAGAMENTO"_s,
                 ocorrencias,
                 valoresOcorrencia,
                 {}}};
}

// Sofisa and Sicoob: the transfers decide the chamber of a stored row (a new
// row gets it with the bank's defaults); the other credit forms have none.
void CamarasCredito(TBancoModalidade& b, const QString& grupo, const QString& credito, const QString& doc,
                    const QString& ted, const QString& sem)
{
    // The group is first opened for all credit codes and then closed for the transfers, so the
    // order matters. The blank between doc and ted keeps their codes apart for Codigos. The
    // arrangements are added to those the caller has already assigned; assigning them after this
    // call would lose these.
    b.arranjos +=
        {Controles(credito, {grupo}, {}), Controles(doc + u' ' + ted, {}, {grupo}),
         Camara(doc, u"700"_s, TQuandoCampo::Alterando), Camara(ted, u"018"_s, TQuandoCampo::Alterando)};
    TArranjoModalidade limpa;
    limpa.codigos = Codigos(sem);
    // Codes in sem have no chamber and lose any that a stored row brought along. In both calls
    // doc, ted and sem together make up credito without overlap: for SICOOB 03, then 41 43, then
    // 01 05.
    limpa.campos = {Limpa(u"CODIGO_COMPENSACAO"_s)};
    b.arranjos.append(limpa);
}

void FormasSofisa(TBancoModalidade& b)
{
    // Used twice, for the sheet and for the chamber rules, so both always cover the same codes. A
    // code added here must also go into one of the three lists passed to CamarasCredito.
    const QString credito = u"01 03 04 05 41 43 44 50 70"_s;
    b.arranjos = {Folha(credito, u"tabSofisaContaCorrente"_s), Folha(u"30 31"_s, u"tabSofisaTT"_s),
                  Folha(u"11"_s, u"tabSofisaContasTributosComCodigoBarras"_s),
                  Folha(u"16 17 18 19 20 21 22 23 24 25 26 27"_s, u"tabSofisaTributo"_s, 0)};
    CamarasCredito(b, u"rgpSofisaCamaraCompensacao"_s, credito, u"03"_s, u"41 43 44"_s, u"01 04 05 50 70"_s);
    const QStringList chave{u"ckb_Sofisa_tipo_chave_pix"_s, u"edt_Sofisa_chave_pix"_s};
    const QStringList qrcode{u"edt_sofisa_pix_qrcode"_s};
    // Here the PIX sheet goes through Folha, with the payee panel, unlike the PIX entries of
    // Bradesco and Itaú. The swap of key and QR code controls is the same.
    for (const QString& c : {u"45"_s, u"47"_s}) {
        TArranjoModalidade a = Folha(c, u"tabSofisaPIX"_s);
        a.habilita = c == u"45" ? chave : qrcode;
        a.desabilita = c == u"45" ? qrcode : chave;
        a.grupo = u"ckb_sofisa_tipo_do_pagamento"_s;
        a.item = 0;
        b.arranjos.append(a);
    }
    // Assigned, not appended, so it replaces whatever groups the record had. DOC is stored as 700
    // and TED as 018, the same values CamarasCredito sets.
    b.grupos = {{u"tabSofisaContaCorrente"_s,
                 u"rgpSofisaCamaraCompensacao"_s,
                 u"CODIGO_COMPENSACAO"_s,
                 {u"DOC"_s, u"TED"_s},
                 Codigos(u"700 018"_s),
                 {}},
                {u"tabSofisaPIX"_s,
                 u"ckb_Sofisa_tipo_chave_pix"_s,
                 u"TIPO_CHAVE"_s,
                 TiposChave.mid(0, 4),
                 ValoresChave.mid(0, 4),
                 {}},
                {u"tabSofisaPIX"_s,
                 u"ckb_sofisa_tipo_do_pagamento"_s,
                 u"FINALIDADE_DOC"_s,
                 FinalidadesPix,
                 ValoresFinalidadePix,
                 {}}};
}

void FormasSicoob(TBancoModalidade& b)
{
    const QString credito = u"01 03 05 41 43"_s;
    b.arranjos = {Folha(credito, u"TbSCreditoCCSicoob"_s), Folha(u"30 31"_s, u"TbSDupBancariaSicoob"_s),
                  Folha(u"11"_s, u"TbSContasTributosComCodigoBarrasSicoob"_s),
                  Folha(u"16 17 18"_s, u"TbSTributoSicoob"_s, 0)};
    // Code 03 gets chamber 700; 41 and 43 get 018. Codes 01 and 05 are left with the group enabled
    // and the chamber cleared.
    CamarasCredito(b, u"cxDBRadioGroup28"_s, credito, u"03"_s, u"41 43"_s, u"01 05"_s);
    b.grupos = {{u"TbSCreditoCCSicoob"_s,
                 u"cxDBRadioGroup28"_s,
                 u"CODIGO_COMPENSACAO"_s,
                 {u"DOC"_s, u"TED"_s},
                 Codigos(u"700 018"_s),
                 {}}};
}

// Each block appends a bank and then completes it through l.back(), so all the calls and settings
// for a bank must come before the next append. Formas and Arranjos routines work on the record in
// place, and the list is returned only when all of it is filled.
QList<TBancoModalidade> Todos()
{
    const auto cc = u"Crédito em Conta Corrente";
    const auto liq = u"Liquidação de Títulos em Carteira de Cobrança";
    const auto ctb = u"Contas e Tributos com Código de Barras";
    QList<TBancoModalidade> l;
    l << BradescoPagFor();
    l << Banco(399, u"TabHSBC", u"HSBC", u"DBComboBox2", true, u"PageControl3",
               Folhas({{u"TabSheet1", cc},
                       {u"TabSheet2", u"Liquidação de Títulos em Carteira de Cobrança no HSBC"}}),
               u"HSBC", u"pnlFavorecidoHSBC", u"pnlDadosFavorecidoHSBC");
    // Banco made the two panels the indicators; for HSBC the tab itself takes that role, so this
    // has to follow the call.
    l.back().indicadorNome = l.back().indicadorDocumento = u"TabHSBC"_s;
    l.back().checaFavorecido = true;
    l.back().isentaFinalidade22 = true;
    FormasHSBC(l.back());
    l << Banco(1, u"TabBrasil", u"Banco do Brasil", u"dbFormaLancamento", true, u"pgFormaLancBB",
               Folhas({{u"TabCreditoCCBB", cc}, {u"TabDupBancariaBB", liq}, {u"TabTributoBB", u"Tributo"}}),
               u"BB", u"pnlFavorecidoBB", u"pnlDadosFavorecidoBB");
    FormasBB(l.back());
    ArranjosBB(l.back());
    l.back().checaFavorecido = true;
    // Integer codes of the bar code and tax payments, items 8 to 15 of FormasBB. The titles, 30
    // and 31, are not exempt.
    l.back().isentosFavorecido = {11, 16, 17, 18, 21, 22, 23, 24};
    l << Banco(356, u"TabReal", u"Banco Real", u"dbFormaLancamentoReal", true, u"pgFormaLancReal",
               Folhas({{u"TabCreditoCCReal", cc},
                       {u"TabDupBancariaReal", liq},
                       {u"TabTributoReal", u"Tributo "},
                       {u"TabIpvaReal", u"Ipva"}}),
               u"Real", u"pnlFavorecidoReal", u"pnlDadosFavorecidoReal");
    FormasReal(l.back());
    ArranjosReal(l.back());
    l.back().checaFavorecido = true;
    // The same nine choices whose payee FormasReal empties, here by code instead of by position.
    // Changing one list without the other would require a payee that the form has just erased, or
    // the reverse.
    l.back().isentosFavorecido = {16, 17, 18, 22, 23, 24, 25, 26, 27};
    l << Banco(
        409, u"TabUnibanco", u"Unibanco", u"dbFormaLancamentoUnb", true, u"pgFormaLancUnb",
        Folhas({{u"TabCreditoCCUnb", cc}, {u"TabDupBancariaUnb", liq}, {u"TabTributoUnb", u"Tributo "}}),
        u"Unb", u"pnlFavorecidoUnb", u"pnlDadosFavorecidoUnb");
    FormasUnibanco(l.back());
    ArranjosUnibanco(l.back());
    l.back().checaFavorecido = true;
    // These are the three taxes, listed as 05, 06 and 07 in FormasUnibanco. Elsewhere the same
    // numbers mean other forms, so the list can't be shared between banks.
    l.back().isentosFavorecido = {5, 6, 7};
    l << Banco(745, u"TabCitibank", u"CitiBank", u"dbFormaLancamentoCtb", true, u"pgFormaLancCtb",
               Folhas({{u"TabCreditoCCCtb", cc}, {u"TabDupBancariaCtb", liq}}), u"Ctb", u"pnlFavorecidoCtb",
               u"pnlDadosFavorecidoCtb");
    FormasCitibank(l.back());
    ArranjosCitibank(l.back());
    l << Itau();
    FormasItau(l.back());
    l << Banco(33, u"TabSantander", u"Santander", u"dbFormaLancamentoSantander", true,
               u"pgFormaLancSantander",
               Folhas({{u"TabCreditoCCSantander", cc},
                       {u"TabDupBancariaSantander", liq},
                       {u"TabTributoSantander", u"Tributo "},
                       {u"TabIpvaSantander", u"Ipva"},
                       {u"TabContasTributosComCodigoBarrasSantander", ctb}}),
               u"Santander", u"pnlFavorecidoSantander", u"pnlDadosFavorecidoSantander");
    FormasSantander(l.back());
    ArranjosSantander(l.back());
    l << BradescoCNAB240();
    FormasBradescoCNAB240(l.back());
    l << Banco(756, u"TbSSicoob", u"SICOOB", u"DBLkC_ModalidadeSicoob", false, u"PgCSicoob",
               Folhas({{u"TbSCreditoCCSicoob", cc},
                       {u"TbSDupBancariaSicoob", liq},
                       {u"TbSContasTributosComCodigoBarrasSicoob", ctb},
                       {u"TbSTributoSicoob", u"Tributo "}}),
               u"Sicoob", u"PnlFavorecidoCPF_CNPJSicoob", u"PnlFavorecidoCPF_CNPJSicoob");
    FormasSicoob(l.back());
    l << Banco(637, u"tabSofisa", u"Sofisa", u"cmbSofisaModalidade", false, u"pgcSofisaTipoDocumentos",
               Folhas({{u"tabSofisaContaCorrente", cc},
                       {u"tabSofisaTT", liq},
                       {u"tabSofisaContasTributosComCodigoBarras", ctb},
                       {u"tabSofisaTributo", u"Tributo"},
                       {u"tabSofisaPIX", u"PIX"}}),
               u"Sofisa", u"pnlSofisaFavorecido", u"pnlSofisaFavorecido");
    FormasSofisa(l.back());
    l << Banco(41, u"tabBanrisul", u"Banrisul", u"cmbBanrisulModalidade", false, u"pgcBanrisulTipoDocumentos",
               Folhas({{u"tabBanrisulContaCorrente", cc},
                       {u"tabBanrisulTT", liq},
                       {u"tabBanrisulContasTributosComCodigoBarras", ctb},
                       {u"tabBanrisulTributo", u"Tributo"}}),
               u"Banrisul", u"PnlBanrisulFavorecido", u"PnlBanrisulFavorecido");
    // Must come before FormasBanrisul, which looks for the key type group in this list and appends
    // another. Sofisa, SICOOB and Safra assign their groups inside their own routines instead.
    l.back().grupos = {{u"tabBanrisulContaCorrente"_s,
                        u"rgpBanrisulCamaraCompensacao"_s,
                        u"CODIGO_COMPENSACAO"_s,
                        {u"DOC"_s, u"TED"_s, u"PIX"_s},
                        Codigos(u"700 018 009"_s)},
                       {u"tabBanrisulContaCorrente"_s, u"ckb_Banrisul_tipo_chave_pix"_s, u"TIPO_CHAVE"_s,
                        TiposChave, ValoresChave}};
    FormasBanrisul(l.back());
    l << Banco(422, u"tabSafra", u"Safra", u"cmbSafraModalidade", false, u"pgcSafraTipoDocumentos",
               Folhas({{u"tabSafraContaCorrente", cc}, {u"tabSafraTitulo", liq}}), u"Safra",
               u"PnlSafraFavorecido", u"PnlSafraFavorecido");
    FormasSafra(l.back());
    return l;
}

} // namespace

// The list is created on the first call, thread-safe as a local static, and never changes
// afterwards. It uses the constant lists of this source, so the first call should not come from
// the start-up of another global object, which could run before those are constructed.
const QList<TBancoModalidade>& BancosModalidade()
{
    static const QList<TBancoModalidade> bancos = Todos();
    return bancos;
}

// Finds the record for a bank code and, where a bank has more than one, for its layout. An unknown
// code gives a null pointer. The result points into the shared list: callers neither own nor free
// it.
const TBancoModalidade* BancoModalidade(int Codigo, const QString& Leiaute)
{
    for (const TBancoModalidade& b : BancosModalidade()) {
        if (b.codigo != Codigo)
            continue;
        // A record without a layout accepts any, so the code is enough. If a bank ever had such a
        // record before one with a layout, the later one would not be reached.
        if (b.leiaute.isEmpty())
            return &b;
        // The layout is compared exactly, case included.
        const bool negado = b.leiaute.startsWith(u'-');
        // For 237 and CNAB 240, the negated record compares equal and is passed over, and the
        // plain one is returned. For any other text, even cnab 240 in lower case, the negated
        // record differs and is returned. Exactly one of the two matches, so their order in the
        // list is irrelevant.
        const bool igual = Leiaute == (negado ? b.leiaute.mid(1) : b.leiaute);
        if (igual != negado)
            return &b;
    }
    return nullptr;
}

// Tells which tax panels to show for a payment code, or null when the code has no entry. The
// pointer leads into the static table or into Banco itself, so it must not outlive the record
// passed in.
const TPaineisTributo* PaineisTributo(const TBancoModalidade& Banco, const QString& Codigo)
{
    // The ten flags follow the order of the names in paineisTributo. For 22 the first, second,
    // fifth, sixth, seventh and tenth are set: period, instalment, state registration, active
    // debt, fees and service type. For 17 only period, other entities' amount and service type
    // remain.
    static const QList<TPaineisTributo> comuns{
        {{u"16"_s}, u"Exercício (DDMMAAAA)"_s, {1, 0, 0, 1, 0, 0, 0, 1, 1, 1}},
        {{u"17"_s}, u"Exercício (MMAAAA)"_s, {1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {{u"18"_s}, u"Exercício (DDMMAAAA)"_s, {1, 0, 1, 1, 0, 0, 0, 0, 0, 1}},
        {{u"22"_s}, u"Exercício (MMAAAA)"_s, {1, 1, 0, 0, 1, 1, 1, 0, 0, 1}},
    };
    // A bank's own table replaces the common one entirely, with no fallback for codes it lacks.
    // Both choices are constant lists that already exist, so the loop runs over the original and
    // not a copy, which keeps the returned address valid.
    for (const TPaineisTributo& p : Banco.tributos.isEmpty() ? comuns : Banco.tributos)
        if (p.codigos.contains(Codigo))
            return &p;
    return nullptr;
}
