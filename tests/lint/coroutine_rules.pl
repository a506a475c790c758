#!/usr/bin/perl
# Checks the coroutine house rules (see coroutine_rules.sh) in the files named on the command line.
# Prints "file:line: message" for each breach and exits 1 if there was any.
use strict;
use warnings;

my $status = 0;

# Blanks comments and the insides of string and character literals, keeping every newline and
# every offset, so positions in the result are positions in the source.
sub blank_comments_and_strings {
    my ($s) = @_;
    my $out = '';
    my $n = length $s;
    my $i = 0;
    while ($i < $n) {
        my $c = substr($s, $i, 1);
        my $two = substr($s, $i, 2);
        if ($two eq '//') {
            my $j = index($s, "\n", $i);
            $j = $n if $j < 0;
            $out .= ' ' x ($j - $i);
            $i = $j;
        } elsif ($two eq '/*') {
            my $j = index($s, '*/', $i + 2);
            $j = $j < 0 ? $n : $j + 2;
            (my $chunk = substr($s, $i, $j - $i)) =~ s/[^\n]/ /g;
            $out .= $chunk;
            $i = $j;
        } elsif ($c eq 'R' && substr($s, $i + 1, 1) eq '"' && ($i == 0 || substr($s, $i - 1, 1) !~ /\w/)) {
            my $open = index($s, '(', $i + 2);
            my $delim = $open < 0 ? '' : substr($s, $i + 2, $open - $i - 2);
            my $close = $open < 0 ? -1 : index($s, ')' . $delim . '"', $open);
            my $j = $close < 0 ? $n : $close + length($delim) + 2;
            (my $chunk = substr($s, $i, $j - $i)) =~ s/[^\n]/ /g;
            $out .= 'R""' . substr($chunk, 3);
            $i = $j;
        } elsif ($c eq '"' || ($c eq "'" && !($i > 0 && substr($s, $i - 1, 1) =~ /[0-9]/))) {
            my $j = $i + 1;
            while ($j < $n) {
                my $d = substr($s, $j, 1);
                if ($d eq '\\') { $j += 2; next; }
                last if $d eq $c || $d eq "\n";
                $j++;
            }
            my $len = ($j < $n ? $j + 1 : $n) - $i;
            $out .= $c . (' ' x ($len - 2 > 0 ? $len - 2 : 0)) . ($len >= 2 ? $c : '');
            $i += $len;
        } else {
            $out .= $c;
            $i++;
        }
    }
    return $out;
}

sub line_of {
    my ($code, $pos) = @_;
    return 1 + (substr($code, 0, $pos) =~ tr/\n//);
}

my ($file, $code);
sub report {
    my ($pos, $message) = @_;
    printf "%s:%d: %s\n", $file, line_of($code, $pos), $message;
    $status = 1;
}

my $balanced_parens = qr/(\((?:[^()]++|(?-1))*+\))/;

# A '[' that opens a lambda rather than a subscript or an attribute.
sub has_lambda {
    my ($text) = @_;
    while ($text =~ /\[/g) {
        my $at = pos($text) - 1;
        next if substr($text, $at + 1, 1) eq '[' || ($at > 0 && substr($text, $at - 1, 1) eq '[');
        my $before = substr($text, 0, $at);
        $before =~ s/\s+$//;
        next if $before =~ /(?:[\w)\]]|\boperator)$/;
        return 1;
    }
    return 0;
}

# Finds where the statement holding offset $p begins and ends (end: offset of the terminator).
sub statement_bounds {
    my ($p) = @_;
    # Backwards: a ';' or brace inside parentheses that close before us (a for head, a lambda in
    # an if condition) does not end the statement.
    my $start = $p;
    my $depth = 0;
    while ($start > 0) {
        my $c = substr($code, $start - 1, 1);
        if ($c eq ')' || $c eq ']') { $depth++; }
        elsif ($c eq '(' || $c eq '[') { $depth--; }
        elsif ($depth > 0 && $c eq '}') { $depth++; }
        elsif ($depth > 0 && $c eq '{') { $depth--; }
        elsif ($c eq ';' || $c eq '{' || $c eq '}') { last if $depth <= 0; }
        $start--;
    }
    $depth = 0;
    my $end = $p;
    my $n = length $code;
    while ($end < $n) {
        my $c = substr($code, $end, 1);
        if ($c eq '(' || $c eq '[' || $c eq '{') { $depth++; }
        elsif ($c eq ')' || $c eq ']' || $c eq '}') { last if --$depth < 0; }
        elsif ($c eq ';' && $depth == 0) { last; }
        $end++;
    }
    return ($start, $end);
}

my $type = qr/(?:const\s+)?(?:auto|[A-Za-z_][\w:]*(?:\s*<[^;=]*>)?)/;

sub check_co_await {
    my @hits;
    push @hits, $-[0] while $code =~ /\bco_await\b/g;
    for my $p (@hits) {
        next if substr($code, 0, $p) =~ /\boperator\s*$/;
        my ($start, $end) = statement_bounds($p);
        my $terminator = $end < length($code) ? substr($code, $end, 1) : '';
        my $stmt = substr($code, $start, $end - $start);
        $stmt =~ s/\s+/ /g;
        $stmt =~ s/^ //;
        $stmt =~ s/ $//;
        # Labels and control heads in front of a statement are not part of it.
        1 while $stmt =~ s/^(?:case\b(?:::|[^:])*?:(?!:)|default\s*:|else\b|do\b)\s*//
            || $stmt =~ s/^(?:if|while|for|switch)\s*$balanced_parens\s*//;

        if ($stmt =~ /^$type\s*&*\s*\[/ && $stmt =~ /=\s*co_await\b/) {
            report($p, 'structured binding from co_await: bind the result to one named local');
            next;
        }
        if ($stmt =~ /^$type\s*&+\s*[A-Za-z_]\w*\s*=\s*co_await\b/) {
            report($p, 'bind a co_await result by value: a reference to it dangles');
            next;
        }
        my $operand;
        if ($terminator eq ';') {
            if ($stmt =~ /^co_await\b(.*)$/s) { $operand = $1; }
            elsif ($stmt =~ /^co_return\s+co_await\b(.*)$/s) { $operand = $1; }
            elsif ($stmt =~ /^$type\s+[A-Za-z_]\w*\s*=\s*co_await\b(.*)$/s) { $operand = $1; }
        }
        if (!defined $operand) {
            report($p, "co_await must be a statement, 'auto x = co_await ...;' or 'co_return co_await ...;'");
            next;
        }
        if ($operand =~ /\bco_await\b/) {
            report($p, 'one co_await per statement');
        } elsif (has_lambda($operand)) {
            report($p, 'lambda inside a co_await expression: bind it to a named local first');
        }
    }
}

# Finds the body after offset $p: the matching '{...}'. Returns (open, close) or ().
sub body_from {
    my ($p) = @_;
    my $open = index($code, '{', $p);
    return () if $open < 0;
    my $depth = 0;
    for (my $i = $open; $i < length $code; $i++) {
        my $c = substr($code, $i, 1);
        if ($c eq '{') { $depth++; }
        elsif ($c eq '}') { return ($open, $i) if --$depth == 0; }
    }
    return ();
}

sub split_params {
    my ($params) = @_;
    my @out;
    my $depth = 0;
    my $cur = '';
    for my $c (split //, $params) {
        if ($c =~ /[<(\[{]/) { $depth++; }
        elsif ($c =~ /[>)\]}]/) { $depth--; }
        if ($c eq ',' && $depth == 0) { push @out, $cur; $cur = ''; next; }
        $cur .= $c;
    }
    push @out, $cur if $cur =~ /\S/;
    return @out;
}

# A parameter a suspended coroutine would keep pointing through: references, raw pointers, views.
sub bad_param {
    my ($param) = @_;
    (my $outer = $param) =~ s/=.*$//s;  # default value
    1 while $outer =~ s/<[^<>]*>//;    # template arguments
    1 while $outer =~ s/\([^()]*\)//;
    return 'a reference' if $outer =~ /&/;
    return 'a raw pointer' if $outer =~ /\*/;
    return 'a view' if $param =~ /\b(?:std::)?(?:string_view|span)\b/;
    return undef;
}

sub check_params {
    my ($params, $pos, $what) = @_;
    for my $param (split_params($params)) {
        my $why = bad_param($param);
        next unless $why;
        (my $shown = $param) =~ s/\s+/ /g;
        $shown =~ s/^ | $//g;
        report($pos, "$what takes '$shown', $why: coroutine parameters are taken by value (objects as Ref<T>)");
    }
}

sub is_coroutine_body {
    my ($open, $close) = @_;
    return substr($code, $open, $close - $open) =~ /\bco_(?:await|return|yield)\b/;
}

sub check_functions {
    # Task<...> Name(params) qualifiers { body }
    my @hits;
    while ($code =~ /\b(?:engine::)?Task\s*(<(?:[^<>]++|(?-1))*+>)?\s+((?:[A-Za-z_]\w*::)*[A-Za-z_]\w*)\s*$balanced_parens/g) {
        push @hits, [$2, $3, pos($code)];
    }
    for my $hit (@hits) {
        my ($name, $parens, $after) = @$hit;
        my $name_pos = $after - length($parens);
        next unless substr($code, $after) =~ /^\s*(?:const\s*|noexcept\s*|override\s*|final\s*|&\s*)*\{/;
        my ($open, $close) = body_from($after);
        next unless defined $open && is_coroutine_body($open, $close);
        check_params(substr($parens, 1, -1), $name_pos, "coroutine $name");
    }
}

sub check_lambdas {
    my @hits;
    push @hits, $-[0] while $code =~ /\[/g;
    for my $at (@hits) {
        next if substr($code, $at + 1, 1) eq '[' || ($at > 0 && substr($code, $at - 1, 1) eq '[');
        my $before = substr($code, 0, $at);
        next if $before =~ /(?:[\w)\]]|\boperator)\s*$/;
        my $rest = substr($code, $at);
        next unless $rest =~ /^\[([^\[\]]*)\]\s*(?:<[^<>{};]*>\s*)?($balanced_parens)?\s*((?:mutable|constexpr|noexcept|static)\s*)*(->\s*[^{;]*)?\{/;
        my ($captures, $parens, $ret) = ($1, $2, $5);
        my ($open, $close) = body_from($at + length($&) - 1);
        next unless defined $open;
        my $coroutine = (defined $ret && $ret =~ /\bTask\b/) || is_coroutine_body($open, $close);
        next unless $coroutine;
        if ($captures =~ /\S/) {
            report($at, 'a coroutine lambda must capture nothing: its captures die with the closure, not with the frame');
        }
        check_params(substr($parens, 1, -1), $at, 'coroutine lambda') if defined $parens;
    }
}

for my $f (@ARGV) {
    $file = $f;
    open(my $fh, '<', $f) or do { print "$f: cannot read\n"; $status = 1; next; };
    local $/;
    my $source = <$fh>;
    close $fh;
    next unless $source =~ /\bco_(?:await|return|yield)\b/;
    $code = blank_comments_and_strings($source);
    check_co_await();
    check_functions();
    check_lambdas();
}
exit $status;
