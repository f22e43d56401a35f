# fish completion for ravelo: its options, folders for FOLDER, files after --from-ldif.

function __ravelo_after_from_ldif
    contains -- --from-ldif (commandline -opc)
end

complete -c ravelo -f
complete -c ravelo -n 'not __ravelo_after_from_ldif' -a '(__fish_complete_directories (commandline -ct))'
complete -c ravelo -n __ravelo_after_from_ldif -F
complete -c ravelo -s h -l help -d 'Show the options, keys, files and exit status'
complete -c ravelo -s V -l version -d 'Show the version'
complete -c ravelo -l rebuild -d 'Build RAVELO-D.RND afresh from RAVELO-D.TXT'
complete -c ravelo -l mouse -d 'Take the mouse: wheel and clicks on the key menu'
complete -c ravelo -l no-mouse -d 'Undo a --mouse given in RAVELO'
complete -c ravelo -l quick -d 'No intro animation and no closing curtain'
complete -c ravelo -l no-quick -d 'Undo a --quick given in RAVELO'
complete -c ravelo -l fill -d 'Take every row of the window'
complete -c ravelo -l no-fill -d 'Undo a --fill given in RAVELO'
complete -c ravelo -l find -x -d 'Print each entry that holds a line with TEXT'
complete -c ravelo -l all -x -d 'Print each entry that holds every --all term'
complete -c ravelo -l any -x -d 'Print each entry that holds any --any term'
complete -c ravelo -l either -d 'Every --all term or any --any term'
complete -c ravelo -l count -d 'Print only the number of entries found'
complete -c ravelo -l vcard -d 'Print the entries found as vCards'
complete -c ravelo -l mail-query -x -d "Answer a mail client's address query"
complete -c ravelo -l from-ldif -d 'Write the people of an LDIF export as RAVELO-D.TXT lines'
