// The double nearest the exact ln, lg or 10^y, from MPFR, with gradual
// underflow: the reference of the MPFR cross-checks.
#pragma once

#include <mpfr.h>

#include "ieee_math_inputs.h"

namespace ieee_inputs {

class reference {
 public:
  reference() {
    mpfr_set_emin(-1073);  // the subnormals' range for precision 53
    mpfr_set_emax(1024);
    mpfr_init2(v_, 53);
  }
  ~reference() { mpfr_clear(v_); }
  reference(const reference&) = delete;
  reference& operator=(const reference&) = delete;

  double operator()(fn f, double x) {
    mpfr_set_d(v_, x, MPFR_RNDN);
    const int t = f == fn::ln ? mpfr_log(v_, v_, MPFR_RNDN)
                  : f == fn::lg ? mpfr_log10(v_, v_, MPFR_RNDN)
                                : mpfr_exp10(v_, v_, MPFR_RNDN);
    mpfr_subnormalize(v_, t, MPFR_RNDN);
    return mpfr_get_d(v_, MPFR_RNDN);
  }

 private:
  mpfr_t v_;
};

}  // namespace ieee_inputs
