// The question whether to resample both tables, the step, and the trace of
// each table's new last index.
#include "platform/answers.h"
#include "platform/console.h"
#include "platform/side_task.h"
#include "tables/tables.h"

namespace {

void resample_excitation(void* table) {
  func_table& t = *static_cast<func_table*>(table);
  intlog(t.freq, t.amp, t.last);
}

}  // namespace

void resampling_dialogue(func_table& response, func_table& excitation) {
  platform::say("\n Apply logarithmic interpolation? ");
  platform::say("\n 1=yes  2=no  \n");
  int choice = 0;
  // An answer that is no integer is no "yes"; its text stays pending.
  if (!platform::read_int(choice) || choice != 1) return;

  platform::say("\n Enter bandwidth \n");
  platform::read_double(bandwidth);  // no number: the step stays as it was

  // The two tables are resampled independently of each other: the
  // excitation table on a second thread while this one does the response
  // table, with its trace held back so that the console reads in order.
  platform::say("\n go to intlog 1\n");
  platform::side_task excitation_task(resample_excitation, &excitation);
  intlog(response.freq, response.amp, response.last);
  platform::text_line().text("\n  lasta=").integer(response.last).text("   \n").say();

  platform::say("\n go to intlog 2\n");
  excitation_task.finish();
  platform::text_line().text("\n  lastb=").integer(excitation.last).text("   \n").say();
}
