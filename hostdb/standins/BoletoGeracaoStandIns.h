#pragma once

namespace hostdb {

// Stand-ins of the host routines the boleto run calls:
//
//   KORDA_FIN.PKG_TITULO_RECEBER.GERANOSSONUMERO(p_sequencial_titulo_receber)
//     Gives the title its boleto number (NUMERO_TITULO_BANCO) unless it has
//     one: the next number of the bank row (TIPO_NUMERACAO_BOLETO "B" or
//     empty) or of the account row ("C"), counted from the range's start
//     when nothing was used yet. The bank and account are the correspondent
//     ones when the title names a correspondent bank, else the title's bank
//     and its account (the bank's default without one). Bank 1 numbers
//     start with the account's agreement (CODIGO_CONVENIO_PAGAMENTO): seven
//     digits and ten of the count, or six and five. A title without a bank
//     raises ORA-20001. Does not commit.
//   KORDA_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(titulo, data)
//     the open value at the date, plus the fine (MULTA % of the value) and
//     the daily interest times the days late when the title is overdue
//   KORDA_FIN.PARCELA(titulo)
//     the title's place among the titles of its outgoing invoice by due date,
//     three digits ("001" for a title without invoice)
//   KORDA.RETIRA_ESPACOS(texto)
//     the text without blanks
//   KORDA_FIN.PKG_REMESSA.FORMATA_CODIGO_CEDENTE(banco, codigo)
//     the beneficiary code as the bank's remittance writes it: digits only,
//     seven for bank 756, six for 104, else the code trimmed
//
// Registering again replaces them.
void registerBoletoGeracaoStandIns();

// The one statement GERANOSSONUMERO reads a title with (parameter :1, the
// title), for a benchmark's raw side.
extern const char* const boletoNumberingRead;

} // namespace hostdb
