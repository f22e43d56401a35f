// Work done in helper processes: each is a copy of this one, made by fork, that answers the
// requests it is sent with what job makes of them, until it is sent no more. Processes, not
// threads, because ICU runs every rule-based transliteration of a process under one lock.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace ravelo {

class ChildWorkers {
 public:
  using Job = std::function<void(std::string_view request, std::string& answer)>;
  // Up to count helpers (fewer where the system refuses more). Helper 0 starts at once; the
  // others are copies of it made once it has answered its first request, so that what that
  // request made is theirs too. Until then, a request to another helper waits for it.
  ChildWorkers(int count, Job job);
  ~ChildWorkers();
  ChildWorkers(const ChildWorkers&) = delete;
  ChildWorkers& operator=(const ChildWorkers&) = delete;

  int Count() const { return int(fds_.size()); }
  // Ends the helpers at once, whatever they are doing: for work no longer wanted.
  void Stop();
  // Sends helper i a request; false when it has gone (its answer is then not to be asked).
  bool Send(int i, std::string_view request);
  // The answer of helper i to its last request; false when it has gone.
  bool Receive(int i, std::string& answer);
  // The same, false too when the answer has not come within waitMs: for a helper the program
  // must not hang on, which is then best stopped.
  bool Receive(int i, std::string& answer, int waitMs);
  // The first answer to come of the helpers asked (asked[i]): the helper's number, or -1 when
  // none is asked; whole is false when that helper has gone.
  int ReceiveAny(const std::vector<bool>& asked, std::string& answer, bool& whole);

 private:
  std::vector<int> fds_;
  int pid_ = -1;  // of helper 0, which waits for the others
};

}  // namespace ravelo
