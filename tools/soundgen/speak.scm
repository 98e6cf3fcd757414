;; Speaks a text file with festival's HTS voice and reports when each written word is heard.
;;
;;   festival --script speak.scm TEXT.txt OUT.wav OUT.times SPEED
;;
;; OUT.wav is the raw recording (16-bit, the voice's own rate); `soundgen speech` finishes it.
;; OUT.times has one line per written word, "START END WORD", in seconds from the start of
;; OUT.wav, as the synthesiser placed the word's segments. A word is a token of the text
;; (what a reader sees, punctuation apart), so "Hooray!" is one word and "peek-a-boo" too.
;; SPEED is the voice's speech rate: 1 is its own pace, below 1 slower.
;; The text is read from its file, never taken from the command line.

(load (path-append datadir "init.scm"))
(gc-status nil)

(if (not (equal? (length argv) 4))
    (begin
      (format stderr "usage: festival --script speak.scm TEXT.txt OUT.wav OUT.times SPEED\n")
      (exit 2)))

(set! text_file (nth 0 argv))
(set! wave_file (nth 1 argv))
(set! times_file (nth 2 argv))
(set! speed (parse-number (nth 3 argv)))

(voice_cmu_us_slt_arctic_hts)
(set! hts_engine_params (append hts_engine_params (list (list "-r" speed))))

(set! wave_fp (fopen wave_file "wb"))
(set! times_fp (fopen times_file "w"))
(set! total_samples 0)
(set! last_utt nil)

;; Seconds of audio already written, for the words of the next sentence.
(define (wave_rate w)
  (get_param 'sample_rate (wave.info w) 16000))

(define (written_seconds utt)
  (/ total_samples (wave_rate (utt.wave utt))))

(define (word_feat word name)
  (item.feat (item.relation word 'Word) name))

;; A token's daughters are its words and its punctuation. Only words with syllables are
;; heard: in "Let's" the "'s" has none, its sound belongs to "Let".
(define (heard word)
  (let ((w (item.relation word 'SylStructure)))
    (and w (item.daughters w))))

(define (spoken_words tok)
  (let ((words nil))
    (mapcar (lambda (d) (if (heard d) (set! words (cons d words))))
            (item.daughters tok))
    (reverse words)))

;; One line per token that the synthesiser spoke as words.
(define (write_token_times utt offset)
  (let ((tok (utt.relation.first utt 'Token)))
    (while tok
      (let ((words (spoken_words tok)))
        (if words
            (format times_fp "%f %f %s\n"
                    (+ offset (word_feat (car words) "word_start"))
                    (+ offset (word_feat (car (last words)) "word_end"))
                    (item.name tok))))
      (set! tok (item.next tok)))))

;; Festival speaks the file a sentence at a time: each one's wave is appended to the
;; recording and its words are shifted by the audio before it.
(define (save_sentence utt)
  (let ((w (utt.wave utt)))
    (if (equal? total_samples 0)
        (wave.save.header wave_fp w 'riff nil (list (list "numsamples" 0))))
    (write_token_times utt (written_seconds utt))
    (set! total_samples (+ total_samples (get_param 'num_samples (wave.info w) 0)))
    (wave.save.data.fp w wave_fp 'riff nil)
    (set! last_utt utt)))

(set! tts_hooks (list utt.synth save_sentence))
(tts_file text_file nil)

(if (not last_utt)
    (begin
      (format stderr "%s: no words to speak\n" text_file)
      (exit 1)))
(fseek wave_fp 0 0)
(wave.save.header wave_fp (utt.wave last_utt) 'riff nil (list (list "numsamples" total_samples)))
(fclose wave_fp)
(fclose times_fp)
