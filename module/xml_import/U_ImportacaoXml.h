#pragma once

// True while the Deruv UVa batch saves a document without the user: the
// mapping forms and the invoice editor then raise their checks' texts
// instead of showing them. The mapping engine clears it when it is created.
extern bool ImportacaoMultiCte;
