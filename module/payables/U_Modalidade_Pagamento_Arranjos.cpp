// How the payment-form codes of Santander, Banco do Brasil, Real, Unibanco,
// Citibank and HSBC arrange their tabs, with the panels and groups the
// arrangements show, hide or enable.
#include "module/payables/U_Modalidade_Pagamento_Bancos.h"
#include "module/payables/U_Titulo_Pagar_Auxiliares.h"

using namespace Qt::StringLiterals;

namespace {

// The sheet of some codes, the only one shown, and the payee panels.
TArranjoModalidade Folha(const QString& codigos, const QString& folha, int nome, int documento,
                         const QString& caption = {})
{
    TArranjoModalidade a;
    a.codigos = Codigos(codigos);
    a.folha = folha;
    a.ocultas = {u"*"_s};
    a.nome = nome;
    a.documento = documento;
    a.caption = caption;
    return a;
}

TArranjoModalidade Codigo(const QString& codigos)
{
    TArranjoModalidade a;
    a.codigos = Codigos(codigos);
    return a;
}

// Controls shown for some codes and hidden for every other.
QList<TArranjoModalidade> VisivelSo(const QString& codigos, const QStringList& controles)
{
    TArranjoModalidade todos = Codigo(u"*"_s);
    todos.esconde = controles;
    TArranjoModalidade so = Codigo(codigos);
    so.mostra = controles;
    return {todos, so};
}

// Controls enabled for every code but some.
QList<TArranjoModalidade> HabilitadoExceto(const QString& codigos, const QStringList& controles)
{
    TArranjoModalidade todos = Codigo(u"*"_s);
    todos.habilita = controles;
    TArranjoModalidade exceto = Codigo(codigos);
    exceto.desabilita = controles;
    return {todos, exceto};
}

// Controls enabled only for some codes.
QList<TArranjoModalidade> HabilitadoSo(const QStringList& codigos, const QStringList& controles)
{
    TArranjoModalidade todos = Codigo(u"*"_s);
    todos.desabilita = controles;
    TArranjoModalidade so;
    so.codigos = codigos;
    so.habilita = controles;
    return {todos, so};
}

QStringList Conta(const QString& banco, const QString& sufixo)
{
    return {banco, u"dbAgForn"_s + sufixo, u"dbDigAgForn"_s + sufixo, u"dbCcForn"_s + sufixo,
            u"dbDigCcForn"_s + sufixo};
}

// The tax panels of a sheet, by the bank's suffix (exercise panel and label
// given), without fees and payment code.
void Tributos(TBancoModalidade& b, const QString& folha, const QString& exercicio, const QString& rotulo,
              const QString& referencia)
{
    const QString& s = b.sufixo;
    b.folhaTributo = folha;
    b.paineisTributo = {exercicio,
                        u"pnlParcelaTributo"_s + s,
                        u"pnlReceitaTributo"_s + s,
                        u"pnlValorOutrasEntidades"_s + s,
                        u"pnlIeTributo"_s + s,
                        u"pnlDividaAtivaTributo"_s + s,
                        QString(),
                        QString(),
                        referencia,
                        u"pnlTipoServicoTributo"_s + s};
    b.rotuloExercicio = rotulo;
    b.painelFgts = u"pnlFGTS"_s + s;
}

// The tax panels other than the FGTS panel.
QStringList PaineisTributo(const TBancoModalidade& b)
{
    QStringList r;
    for (const QString& p : b.paineisTributo)
        if (!p.isEmpty())
            r << p;
    return r;
}

// The collection code "11" of Banco do Brasil and Real: the collection sheet,
// and the tax sheet beside it with the FGTS panel only for an FGTS payment.
QList<TArranjoModalidade> CobrancaFgts(const TBancoModalidade& b, const QStringList& ocultas)
{
    TArranjoModalidade cobranca;
    cobranca.codigos = {u"11"_s};
    cobranca.folha = b.folhas[1].first;
    cobranca.ocultas = ocultas;
    cobranca.nome = 1;
    cobranca.documento = 0;
    cobranca.esconde = PaineisTributo(b);
    TArranjoModalidade fgts = Codigo(u"11"_s);
    fgts.condicao = TCondicaoArranjo::ComFgts;
    fgts.folha = b.folhaTributo;
    fgts.ativa = false;
    fgts.mostra = {b.painelFgts};
    TArranjoModalidade semFgts = Codigo(u"11"_s);
    semFgts.condicao = TCondicaoArranjo::SemFgts;
    semFgts.esconde = {b.painelFgts};
    semFgts.campos = {{u"FINALIDADE_DOC"_s, TEfeitoCampo::Define, u"98"_s, TQuandoCampo::Sempre, {}}};
    TArranjoModalidade grade = Codigo(u"11"_s);
    grade.boleto = true;
    return {cobranca, fgts, semFgts, grade};
}

TArranjoModalidade ComBoleto(TArranjoModalidade a)
{
    a.boleto = true;
    return a;
}

TArranjoModalidade Mostra(TArranjoModalidade a, const QStringList& mostra, const QStringList& esconde)
{
    a.mostra = mostra;
    a.esconde = esconde;
    return a;
}

TArranjoModalidade ComTributo(TArranjoModalidade a)
{
    a.acao = TAcaoArranjo::Tributo;
    return a;
}

const QStringList ServicosPagamento{u"Pagamento a Fornecedores"_s, u"Pagamento de Salários"_s,
                                    u"Pagamentos Diversos"_s};
const QStringList ValoresServico{u"20"_s, u"30"_s, u"98"_s};
const QStringList ServicosCobranca{u"Pagamento Fornecedores"_s, u"Pagamentos Diversos"_s, u"Tributos"_s};
const QStringList ValoresCobranca{u"20"_s, u"98"_s, u"22"_s};

} // namespace

void ArranjosSantander(TBancoModalidade& b)
{
    b.contaFornecedor = Conta(u"dbeCodBancoFornSantander"_s, b.sufixo);
    const QString credito = u"TabCreditoCCSantander"_s;
    const QString tipoConta = u"pnlTipoContaSantander"_s;
    const QString camara = u"pnlCamaraCompensacaoSantander"_s;
    const QString servico = u"pnlTipoServicoSantander"_s;
    const QString fgts = u"pnlFGTSSantander"_s;
    const QString observacao = u"pnlObservacao"_s;
    for (TGrupoModalidade& g : b.grupos)
        if (g.nome == u"rgCamaraCompensacaoSantander")
            g.painel = camara;
    b.grupos.append({credito, u"rgTipoContaSantander"_s, u"TIPO_CONTA"_s,
                     QStringList{u"Conta Corrente"_s, u"Conta Poupança"_s}, Codigos(u"1 2"_s), tipoConta});
    b.grupos.append({credito, u"rgTipoServicoSantander"_s, u"FINALIDADE_DOC"_s, ServicosPagamento,
                     ValoresServico, servico});
    Tributos(b, u"TabTributoSantander"_s, u"pnlDataExercicioSantander"_s, u"lblExercicioSantander"_s,
             u"pnlReferenciaTributoSantander"_s);
    b.referenciaTributo = {u"lblReferenciaTributoSantander"_s, u"dbeReferenciaTributoSantander"_s};
    const QString dia = u"Exercício (\"DDMMAAAA\")"_s;
    const QString mes = u"Exercício (\"MMAAAA\")"_s;
    b.tributos = {{{u"16"_s}, dia, {1, 0, 0, 1, 0, 0, -1, -1, -1, 1}, 1},
                  {{u"17"_s}, mes, {1, 0, 0, 1, 0, 0, -1, -1, -1, 1}, 0},
                  {{u"18"_s}, dia, {1, 0, 1, 1, 0, 0, -1, -1, -1, 1}, -1},
                  {Codigos(u"22 23 24"_s), mes, {1, 1, 0, 0, 1, 1, -1, -1, -1, 1}, -1}};
    const QString forma = u"{forma}"_s;
    const QString semCodigo = u"Tributos e Impostos SEM código de barras - {forma}"_s;
    TArranjoModalidade contas = Folha(u"11"_s, u"TabContasTributosComCodigoBarrasSantander"_s, 1, 1, forma);
    contas.layoutTributo = true;
    contas.campos = {{u"FINALIDADE_DOC"_s, TEfeitoCampo::Define, u"98"_s, TQuandoCampo::Sempre, {}}};
    contas.boleto = true;
    b.arranjos = {
        Mostra(Folha(u"03"_s, credito, 1, 1, forma), {tipoConta, camara, servico, observacao}, {fgts}),
        Mostra(Folha(u"01 05 10"_s, credito, 1, 1, forma), {servico, observacao}, {fgts, tipoConta, camara}),
        Mostra(Folha(u"20"_s, credito, 1, 1, forma), {servico, observacao}, {tipoConta, camara}),
        Mostra(Folha(u"35"_s, credito, 1, 1, forma), {servico}, {tipoConta, camara}),
        contas,
        Mostra(ComTributo(Folha(u"16 17 18 22 23 24"_s, b.folhaTributo, 0, 0, semCodigo)), {}, {fgts}),
        Folha(u"25 26 27"_s, u"TabIpvaSantander"_s, 0, 0, semCodigo),
        ComBoleto(Folha(u"30 31"_s, u"TabDupBancariaSantander"_s, 1, 1, forma)),
    };
    // The payee's bank is the title's own payee's when it has one.
    const QStringList banco{b.contaFornecedor[0], u"psqBancoSantander1"_s};
    TArranjoModalidade desabilita = Codigo(u"*"_s);
    desabilita.desabilita = banco;
    TArranjoModalidade habilita = Codigo(u"*"_s);
    habilita.exceto = {u"01"_s};
    habilita.condicao = TCondicaoArranjo::SemFavorecido;
    habilita.habilita = banco;
    b.arranjos += {desabilita, habilita};
}

void ArranjosBB(TBancoModalidade& b)
{
    b.contaFornecedor = Conta(u"dbeCodBancoForn"_s, b.sufixo);
    b.grupos.append({u"TabCreditoCCBB"_s, u"rgTipoServicoBB"_s, u"FINALIDADE_DOC"_s, ServicosPagamento,
                     ValoresServico, u"pnlTipoServPagBB"_s});
    b.grupos.append({u"TabDupBancariaBB"_s, u"rgTipoServicoDupBB"_s, u"FINALIDADE_DOC"_s, ServicosCobranca,
                     ValoresCobranca});
    Tributos(b, u"TabTributoBB"_s, u"pnlDataExercicioBB"_s, u"lblExercicioBB"_s, QString());
    const QString mes = u"Exercício (MMAAAA)"_s;
    b.tributos = {{{u"16"_s}, u"Exercício (DDMMAAAA)"_s, {1, 0, 0, 1, 0, 0, -1, -1, -1, 0}},
                  {{u"17"_s}, mes, {1, 0, 0, 1, 0, 0, -1, -1, -1, 0}},
                  {{u"18"_s}, mes, {1, 0, 1, 1, 0, 0, -1, -1, -1, 0}},
                  {{u"21"_s}, u"Exercício (MMAAAA) / N° Parcela"_s, {1, 0, 0, 0, 1, 0, -1, -1, -1, 0}},
                  {Codigos(u"22 23 24"_s), mes, {1, 1, 0, 1, 1, 1, -1, -1, -1, 0}}};
    b.arranjos = {Folha(u"01 02 03 04 05 10"_s, u"TabCreditoCCBB"_s, 1, 1),
                  ComBoleto(Folha(u"30 31"_s, u"TabDupBancariaBB"_s, 1, 1))};
    b.arranjos += CobrancaFgts(b, {u"TabCreditoCCBB"_s, b.folhaTributo});
    b.arranjos.append(
        Mostra(ComTributo(Folha(u"16 17 18 21 22 23 24"_s, b.folhaTributo, 0, 0)), {}, {b.painelFgts}));
    b.arranjos += HabilitadoExceto(u"10"_s, {b.contaFornecedor[0]});
    b.arranjos += HabilitadoExceto(u"02 10"_s, b.contaFornecedor.mid(1));
    b.arranjos += HabilitadoExceto(u"05"_s, {u"rgTipoServicoBB#0"_s});
    b.arranjos += HabilitadoExceto(u"30 31"_s, {u"rgTipoServicoDupBB"_s});
    TArranjoModalidade servico = Codigo(u"*"_s);
    servico.mostra = {u"pnlTipoServPagBB"_s};
    servico.exceto = {u"04"_s};
    b.arranjos.append(servico);
    b.arranjos.append(Mostra(Codigo(u"04"_s), {}, {u"pnlTipoServPagBB"_s}));
    b.arranjos += VisivelSo(u"11"_s, {u"ckPagFGTSBB"_s});
}

void ArranjosReal(TBancoModalidade& b)
{
    b.contaFornecedor = Conta(u"dbeCodBancoFornReal"_s, b.sufixo);
    b.grupos.append({u"TabDupBancariaReal"_s, u"rgTipoServicoDupReal"_s, u"FINALIDADE_DOC"_s,
                     ServicosCobranca, ValoresCobranca});
    Tributos(b, u"TabTributoReal"_s, u"pnlDataExercicio"_s, u"lblExercicio"_s, QString());
    const QString dia = u"Exercício (\"DDMMAAAA\")"_s;
    const QString mes = u"Exercício (\"MMAAAA\")"_s;
    b.tributos = {{{u"16"_s}, dia, {1, 0, 0, 1, 0, 0, -1, -1, -1, 1}},
                  {{u"17"_s}, mes, {1, 0, 0, 1, 0, 0, -1, -1, -1, 1}},
                  {{u"18"_s}, dia, {1, 0, 1, 1, 0, 0, -1, -1, -1, 1}},
                  {{u"19"_s}, QString(), {0, 0, 0, 0, 0, 0, -1, -1, -1, 1}},
                  {Codigos(u"22 23 24"_s), mes, {1, 1, 0, 0, 1, 1, -1, -1, -1, 1}}};
    const QString credito = u"TabCreditoCCReal"_s;
    b.arranjos = {Mostra(Folha(u"01 02 03 10"_s, credito, 1, 1), {}, {u"pnlDataExercicio"_s, b.painelFgts}),
                  Folha(u"20 41 43"_s, credito, 1, 1)};
    b.arranjos += CobrancaFgts(b, {credito, u"TabIpvaReal"_s, b.folhaTributo});
    b.arranjos += {
        Mostra(ComTributo(Folha(u"16 17 18 19 22 23 24"_s, b.folhaTributo, 0, 0)), {}, {b.painelFgts}),
        Folha(u"25 26 27"_s, u"TabIpvaReal"_s, 0, 0),
        ComBoleto(Folha(u"30 31"_s, u"TabDupBancariaReal"_s, 1, 1)),
    };
    TArranjoModalidade parcela = Codigo(u"*"_s);
    parcela.exceto = {u"27"_s};
    parcela.mostra = {u"pnlParcelaIpvaReal"_s};
    b.arranjos += {parcela, Mostra(Codigo(u"27"_s), {}, {u"pnlParcelaIpvaReal"_s})};
    b.arranjos += HabilitadoExceto(u"01"_s, {b.contaFornecedor[0], u"psqBancoReal1"_s});
    b.arranjos += HabilitadoExceto(u"02 10"_s, {b.contaFornecedor[3], b.contaFornecedor[4]});
    b.arranjos += HabilitadoExceto(u"30 31"_s, {u"rgTipoServicoDupReal"_s});
    b.arranjos += VisivelSo(u"11"_s, {u"ckPagFGTSReal"_s});
}

void ArranjosUnibanco(TBancoModalidade& b)
{
    b.contaFornecedor = Conta(u"dbeCodBancoFornUnb"_s, b.sufixo);
    const QString credito = u"TabCreditoCCUnb"_s;
    b.grupos.append({credito, u"rgCamaraCompensacaoUnb"_s, u"CODIGO_COMPENSACAO"_s,
                     QStringList{u"DOC"_s, u"TED"_s, u"TED Especial"_s}, Codigos(u"5 7 8"_s)});
    b.grupos.append({credito,
                     u"rgTipoServicoUnb"_s,
                     u"FINALIDADE_DOC"_s,
                     {u"Pagamento de Dividendos"_s, u"Pagamento a Fornecedores"_s, u"Pagamento de Salários"_s,
                      u"Pagamentos Diversos"_s, u"Ordem de Pagamento"_s, u"Cheque Administrativo"_s},
                     Codigos(u"1 2 3 4 7 8"_s)});
    Tributos(b, u"TabTributoUnb"_s, u"pnlDataExercicioUnb"_s, u"lblExercicioUnb"_s,
             u"pnlReferenciaTributoUnb"_s);
    b.referenciaTributo = {u"lblReferenciaTributoUnb"_s, u"dbeReferenciaTributoUnb"_s};
    const QString dia = u"Exercício (AAAAMMDD)"_s;
    b.tributos = {{{u"05"_s}, dia, {1, 0, -1, 1, 0, 0, -1, -1, -1, 1}, 0},
                  {{u"06"_s}, dia, {1, 0, -1, 1, 0, 0, -1, -1, -1, 1}, 1},
                  {{u"07"_s}, u"Exercício (AAAAMM)"_s, {1, 0, -1, 1, 0, 0, -1, -1, -1, 1}, 1}};
    b.arranjos = {
        Folha(u"01 02 03 04"_s, credito, 1, 1),
        ComBoleto(Folha(u"30 31"_s, u"TabDupBancariaUnb"_s, 1, 1)),
        Mostra(ComTributo(Folha(u"05 06 07"_s, b.folhaTributo, 1, 0)), {},
               {b.painelFgts, u"pnlTipoDocumentoTribUnb"_s}),
        Mostra(Codigo(u"07"_s), {u"pnlTipoDocumentoTribUnb"_s}, {}),
    };
    b.arranjos += VisivelSo(u"05"_s, {u"pnlReceitaTributoUnb"_s});
    b.arranjos += VisivelSo(u"07"_s, {u"psqCodPagGPSUnb"_s});
    b.arranjos += HabilitadoSo({u"01"_s}, {u"rgCamaraCompensacaoUnb#2"_s});
    b.arranjos += HabilitadoSo({u"01"_s, u"02"_s}, {u"rgTipoServicoUnb#0"_s, u"rgTipoServicoUnb#1"_s,
                                                    u"rgTipoServicoUnb#2"_s, u"rgTipoServicoUnb#3"_s});
    b.arranjos += HabilitadoSo({u"04"_s, QString()}, {u"rgTipoServicoUnb#4"_s, u"rgTipoServicoUnb#5"_s});
}

void ArranjosCitibank(TBancoModalidade& b)
{
    b.contaFornecedor = Conta(u"dbeCodBancoFornCtb"_s, b.sufixo);
    TArranjoModalidade credito = Folha(u"071 072 073 083"_s, u"TabCreditoCCCtb"_s, 1, 1);
    credito.acao = TAcaoArranjo::Filial;
    b.arranjos = {credito, ComBoleto(Folha(u"081"_s, u"TabDupBancariaCtb"_s, 1, 1))};
    b.arranjos += VisivelSo(u"073"_s, {u"pnlFilialCCCtb"_s});
}

void FormasHSBC(TBancoModalidade& b)
{
    const QString conta = u"TabSheet1"_s;
    const QString boleto = u"TabSheet2"_s;
    const QString noHsbc = u"Liquidação de Títulos em Carteira de Cobrança no HSBC"_s;
    b.contaFornecedor = Conta(u"DBEdit6"_s, b.sufixo);
    const QStringList agencia = b.contaFornecedor.mid(1, 2);
    const QStringList numero = b.contaFornecedor.mid(3, 2);
    const QString valor = u"dbValorHSBC"_s;
    const auto campo = [](const QString& nome, const QString& valor, TQuandoCampo quando) {
        return TCampoModalidade{nome, TEfeitoCampo::Define, valor, quando, {}};
    };
    const QList<TCampoModalidade> semInss{
        {u"CODIGO_PARAMETRO_PAG_INSS"_s, TEfeitoCampo::Limpa, {}, TQuandoCampo::Sempre, {}},
        {u"ID_PARAMETRO_PAGAMENTO_INSS"_s, TEfeitoCampo::Limpa, {}, TQuandoCampo::Sempre, {}}};
    const TCampoModalidade banco = campo(u"CODIGO_BANCO_FORNECEDOR"_s, u"399"_s, TQuandoCampo::SeVazio);
    const auto item = [](const char16_t* texto, const char16_t* codigo, QList<TCampoModalidade> campos,
                         const QString& saida) {
        TItemModalidade i;
        i.texto = QString::fromUtf16(texto);
        i.codigo = QString::fromUtf16(codigo);
        i.campos = std::move(campos);
        i.saida = saida;
        return i;
    };
    const QString dbEdit6 = u"DBEdit6"_s;
    b.itens = {
        item(u"Crédito Conta Corrente", u"01",
             QList<TCampoModalidade>{campo(u"TIPO_CONTA"_s, u"1"_s, TQuandoCampo::Novo), banco} + semInss,
             dbEdit6),
        item(u"Crédito Administrativo", u"02", QList<TCampoModalidade>{banco} + semInss, dbEdit6),
        item(u"DOC - Documento de Crédito", u"03", semInss, {}),
        item(u"Crédito em Conta Poupança", u"05",
             QList<TCampoModalidade>{campo(u"TIPO_CONTA"_s, u"2"_s, TQuandoCampo::Sempre), banco} + semInss,
             dbEdit6),
        item(u"Emissão de Cheque Salário", u"07", QList<TCampoModalidade>{banco} + semInss, dbEdit6),
        item(u"Arrecadação de Tributos Federais", u"34",
             {campo(u"FINALIDADE_DOC"_s, u"95"_s, TQuandoCampo::Sempre), banco}, dbEdit6),
        item(u"Liquidação de Títulos em Carteira de Cobrança no HSBC", u"30",
             {campo(u"TIPO_CONTA"_s, u"1"_s, TQuandoCampo::Sempre),
              campo(u"FINALIDADE_DOC"_s, u"1"_s, TQuandoCampo::Sempre), banco},
             {}),
        item(u"Liquidação de Títulos em Carteira em outros Bancos", u"31",
             {{u"CODIGO_BANCO_FORNECEDOR"_s, TEfeitoCampo::Limpa, u"399"_s, TQuandoCampo::SeIgual, {}},
              campo(u"TIPO_CONTA"_s, u"1"_s, TQuandoCampo::Sempre),
              campo(u"FINALIDADE_DOC"_s, u"1"_s, TQuandoCampo::Sempre)},
             {}),
        item(u" ", u"", {}, {}),
    };
    b.itens[7].folha = boleto;
    b.itens[7].caption = u"Liquidação de Títulos em Carteira de Cobrança em outros Bancos"_s;
    const auto folhaConta = [&](const char16_t* codigos, const char16_t* caption,
                                const QStringList& editaveis, const QStringList& leitura) {
        TArranjoModalidade a = Folha(QString::fromUtf16(codigos), conta, -1, -1, QString::fromUtf16(caption));
        a.editaveis = editaveis;
        a.leitura = leitura;
        return a;
    };
    const QStringList quatro = agencia + numero;
    const QString finalidade = u"AdrockDBRadioGroup12"_s;
    const QString inss = u"pnlInssHSBC"_s;
    TArranjoModalidade tributos =
        folhaConta(u"34", u"Arrecadação de Tributos Federeais", {}, QStringList{finalidade} + quatro);
    tributos.mostra = {inss};
    TArranjoModalidade outras = Codigo(u"01 02 03 05 07"_s);
    outras.editaveis = {finalidade};
    outras.esconde = {inss};
    TArranjoModalidade titulos = Folha(u"30"_s, boleto, -1, -1, noHsbc);
    titulos.acao = TAcaoArranjo::BancoBoleto;
    TArranjoModalidade outrosBancos =
        Folha(u"31"_s, boleto, -1, -1, u"Liquidação de Títulos em Carteira em outros Bancos"_s);
    outrosBancos.acao = TAcaoArranjo::BancoBoleto;
    b.arranjos = {
        folhaConta(u"01", u"Crédito em Conta Corrente", quatro + QStringList{valor}, {}),
        folhaConta(u"02", u"Crédito Administrativo", agencia + QStringList{valor}, numero),
        folhaConta(u"03", u"DOC - Documento de Ordem de Crédito", quatro + QStringList{valor}, {}),
        folhaConta(u"05", u"Crédito em Conta Poupança", numero + QStringList{valor}, agencia),
        folhaConta(u"07", u"Emissão de Cheque Salário", {}, quatro),
        tributos,
        outras,
        titulos,
        outrosBancos,
    };
    b.grupos = {
        {conta,
         finalidade,
         u"FINALIDADE_DOC"_s,
         {u"Pagamento de Dividendos"_s, u"Pagamento de Fornecedores"_s,
          u"Paramento de Tributos de Impostos"_s, u"Pagamento de Empréstimos"_s, u"Pagamento de Comissões"_s,
          u"Pagamento de Lojistas "_s, u"Pagamento Despesas Viajante em Trânsito"_s,
          u"Pag. Adiantamento/Acerto despesa de Viagens"_s, u"Reembolso de Despesas"_s,
          u"Reembolso Autorizado"_s, u"Pagamento de Benefícios (Complementação Aposentaria/Pensão)"_s},
         Codigos(u"10 20 22 34 36 40 60 61 62 70 90"_s)},
        {conta,
         u"AdrockDBRadioGroup16"_s,
         u"CODIGO_COMPENSACAO"_s,
         {u"DOC"_s, u"TED"_s},
         Codigos(u"700 018"_s)},
        {conta,
         u"AdrockDBRadioGroup6"_s,
         u"TIPO_CONTA"_s,
         {u"Conta Corrente"_s, u"Conta Poupança"_s},
         Codigos(u"1 2"_s)},
    };
}
